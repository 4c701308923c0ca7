/*
 * Tests MTKView. Drawables are sized from the bounds times the content scale and are reused until
 * a command buffer presents them. The delegate is told of size changes and asked to draw, either
 * at the display rate or, when paused, once per setNeedsDisplay. A manual clock drives the main
 * run loop, so draws happen at known times.
 */
#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "Metal/Metal.h"
#include "MetalKit/MTKView.h"

#include <gtest/gtest.h>

namespace {

// Records each drawable size the view announces and counts draw requests.
struct CountingDelegate : MTKViewDelegate {
    int draws { 0 };
    std::vector<CGSize> sizes;
    void mtkViewDrawableSizeWillChange(MTKView&, CGSize size) override { sizes.push_back(size); }
    void drawInMTKView(MTKView&) override { ++draws; }
};

}

TEST(MTKView, DrawablesAreBGRAImagesOfTheBoundsTimesTheScaleUntilPresented)
{
    auto view = MTKView::make({ 0, 0, 100, 50 }, MTLCreateSystemDefaultDevice());
    // Paused first, so the display rate does not call the delegate during this test.
    view->setPaused(true);
    auto delegate = std::make_shared<CountingDelegate>();
    view->setDelegate(delegate);
    view->setContentScaleFactor(3);
    // 100 × 50 points at scale 3 give 300 × 150 pixels.
    EXPECT_EQ(view->drawableSize(), (CGSize { 300, 150 }));
    auto drawable = view->currentDrawable();
    ASSERT_TRUE(drawable);
    EXPECT_EQ(drawable->texture()->width(), 300u);
    EXPECT_EQ(drawable->texture()->height(), 150u);
    EXPECT_EQ(drawable->texture()->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    EXPECT_EQ(view->currentDrawable(), drawable);
    EXPECT_EQ(view->currentRenderPassDescriptor()->colorAttachments[0].texture, drawable->texture());
    // There is one size notice, for the scale change made after the delegate was set.
    EXPECT_EQ(delegate->sizes, (std::vector<CGSize> { { 300, 150 } }));

    auto buffer = view->device()->newCommandQueue()->commandBuffer();
    buffer->presentDrawable(drawable);
    buffer->commit();
    buffer->waitUntilCompleted();
    // Presenting through the command buffer hands the texture to the view and retires the
    // drawable, so the next request returns a different one.
    EXPECT_EQ(view->presentedTexture(), drawable->texture());
    EXPECT_EQ(view->presentedCount(), 1u);
    EXPECT_NE(view->currentDrawable(), drawable);

    // A zero-width frame, or a view with no device, gives no drawable and no pass descriptor.
    view->setFrame({ 0, 0, 0, 50 });
    EXPECT_FALSE(view->currentDrawable());
    EXPECT_FALSE(view->currentRenderPassDescriptor());
    EXPECT_FALSE(MTKView::make({ 0, 0, 10, 10 }, nullptr)->currentDrawable());
}

TEST(MTKView, APausedViewDrawsOnceAfterSetNeedsDisplayAndARunningOneAtTheDisplayRate)
{
    auto clock = ManualClock::install(0);
    auto loop = NSRunLoop::main();
    auto view = MTKView::make({ 0, 0, 10, 10 }, MTLCreateSystemDefaultDevice());
    auto delegate = std::make_shared<CountingDelegate>();
    view->setDelegate(delegate);

    // Each 1/60 s of manual time lets the running view draw once.
    clock->advance(1.0 / 60);
    EXPECT_TRUE(loop->runUntil([&] { return delegate->draws == 1; }, 5));
    clock->advance(1.0 / 60);
    EXPECT_TRUE(loop->runUntil([&] { return delegate->draws == 2; }, 5));

    view->setPaused(true);
    // A paused view skips a whole second of ticks; two setNeedsDisplay calls before the loop runs
    // are expected to produce a single draw.
    clock->advance(1);
    loop->runOnce();
    EXPECT_EQ(delegate->draws, 2);
    view->setNeedsDisplay();
    view->setNeedsDisplay();
    loop->runOnce();
    loop->runOnce();
    EXPECT_EQ(delegate->draws, 3);

    std::weak_ptr<MTKView> watch = view;
    view.reset();
    EXPECT_TRUE(watch.expired()); // the display link does not keep its view
}
