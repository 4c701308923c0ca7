#include "Foundation/NSRunLoop.h"
#include "QuartzCore/CALayerChanges.h"
#include "QuartzCore/CARenderer.h"
#include "UIKit/Application/UIEventSynthesizer.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/Application/UIWindowHost.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

// A full redraw of a phone screen (390 × 844 points at scale 2: 780 × 1688 pixels) with 50 views
// with rounded corners, shadows and text, through the layer renderer as the window draws it,
// against a peer that only fills and copies a surface of that size (the least a frame costs).
// Target: the redraw within 8 ms. Also: the time from an SDL mouse event to a button's action,
// and the processor time an idle window takes.

namespace {

constexpr int scale = 2;
constexpr int pixelWidth = 390 * scale;
constexpr int pixelHeight = 844 * scale;

std::shared_ptr<UIView> makeScreen()
{
    auto root = UIView::make({ 0, 0, 390, 844 });
    root->setBackgroundColor(UIColor::makeWhite(0.95, 1));
    for (int index = 0; index < 50; ++index) {
        int column = index % 5, row = index / 5;
        auto card = UIView::make({ 8.0 + column * 76, 8.0 + row * 83, 68, 75 });
        card->setBackgroundColor(UIColor::makeHSBA(index / 50.0, 0.5, 0.9, 1));
        card->layer()->setCornerRadius(10);
        card->layer()->setShadowOpacity(0.3);
        card->layer()->setShadowRadius(4);
        card->layer()->setShadowOffset({ 0, 2 });
        auto label = UILabel::make({ 4, 50, 60, 20 });
        label->setText("Card " + std::to_string(index));
        label->setFont(UIFont::systemFontOfSize(12));
        card->addSubview(label);
        root->addSubview(card);
    }
    root->layoutIfNeeded();
    return root;
}

struct Surface {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelWidth, pixelHeight);
    ~Surface() { cairo_surface_destroy(surface); }
};

void dropShadowMasks(CALayer& layer)
{
    layer.setShadowMask(nullptr);
    for (const auto& sublayer : layer.sublayers())
        dropShadowMasks(*sublayer);
}

// Draws the screen onto `target` as the window does: with `area` (points), only that part.
void drawScreen(UIView& screen, cairo_surface_t* target, std::optional<CGRect> area = std::nullopt)
{
    cairo_t* cairo = cairo_create(target);
    if (area) {
        CGRect pixels = CGRect { area->origin.x * scale, area->origin.y * scale, area->size.width * scale, area->size.height * scale }.integral();
        cairo_rectangle(cairo, pixels.minX(), pixels.minY(), pixels.width(), pixels.height());
        cairo_clip(cairo);
    }
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_paint(cairo);
    cairo_scale(cairo, scale, scale);
    {
        auto context = CGContext::wrap(cairo);
        CARenderer::renderContent(*screen.layer(), *context, CARenderer::Values::Presentation, 0);
    }
    cairo_destroy(cairo);
    cairo_surface_flush(target);
}

// `coldShadows`: every shadow blurred again, as on the first frame (and as every frame was before
// the blurred shadows were kept).
void redraw(benchmark::State& state, bool coldShadows)
{
    UIScreen::main()->setScale(scale);
    auto screen = makeScreen();
    Surface target;
    for (auto _ : state) {
        if (coldShadows)
            dropShadowMasks(*screen->layer());
        drawScreen(*screen, target.surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target.surface));
    }
}

void BM_FullRedraw(benchmark::State& state) { redraw(state, false); }
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

void BM_FullRedrawColdShadows(benchmark::State& state) { redraw(state, true); }
BENCHMARK(BM_FullRedrawColdShadows)->Unit(benchmark::kMillisecond);

// A video's frame on the same screen: a 390 × 220 point picture of the same size each frame,
// over the cards and their shadows. Only that area is drawn again, through a clip as the window
// does it.
constexpr int videoWidth = 390 * scale, videoHeight = 220 * scale;

CGImageRef videoFrame(double shade)
{
    auto context = CGContext::makeBitmap(videoWidth, videoHeight);
    context->setFillColor(CGColor::makeRGB(shade, 0.4, 1 - shade, 1));
    context->fill({ 0, 0, videoWidth, videoHeight });
    return context->bitmap();
}

void BM_VideoFrameAreaRedraw(benchmark::State& state)
{
    UIScreen::main()->setScale(scale);
    auto screen = makeScreen();
    auto video = UIView::make({ 0, 300, 390, 220 });
    screen->addSubview(video);
    CGImageRef frames[] = { videoFrame(0.2), videoFrame(0.8) };
    video->layer()->setContents(frames[1]);
    Surface target;
    drawScreen(*screen, target.surface);
    CALayerChanges::takeChangedArea();
    std::size_t index = 0;
    double pixels = 0;
    for (auto _ : state) {
        video->layer()->setContents(frames[index++ % 2]);
        auto area = CALayerChanges::takeChangedArea();
        if (!area) {
            state.SkipWithError("a frame's contents change was not taken as an area");
            break;
        }
        pixels = area->width() * area->height() * scale * scale;
        drawScreen(*screen, target.surface, area);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target.surface));
    }
    state.counters["area_pixels"] = pixels;
    video->removeFromSuperview();
}
BENCHMARK(BM_VideoFrameAreaRedraw)->Unit(benchmark::kMillisecond);

// The least a redraw of the video between kept pictures of the layers below and above it costs:
// the picture below copied in, the frame drawn, the picture above laid over it, within the same
// area as BM_VideoFrameAreaRedraw.
void BM_VideoFrameBetweenKeptPictures(benchmark::State& state)
{
    Surface target;
    CGRect area { 0, 300, 390, 220 };
    CGRect pixels = CGRect { area.origin.x * scale, area.origin.y * scale, area.size.width * scale, area.size.height * scale }.integral();
    auto kept = [&](double alpha) {
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
        cairo_t* cairo = cairo_create(picture);
        cairo_set_source_rgba(cairo, 0.5, 0.5, 0.5, alpha);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        return picture;
    };
    cairo_surface_t* below = kept(1);
    cairo_surface_t* above = kept(0.2);
    CGImageRef frames[] = { videoFrame(0.2), videoFrame(0.8) };
    std::size_t index = 0;
    for (auto _ : state) {
        cairo_t* cairo = cairo_create(target.surface);
        cairo_rectangle(cairo, pixels.minX(), pixels.minY(), pixels.width(), pixels.height());
        cairo_clip(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cairo, below, 0, 0);
        cairo_paint(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
        cairo_scale(cairo, scale, scale);
        {
            auto context = CGContext::wrap(cairo);
            context->draw(*frames[index++ % 2], { 0, 300, 390, 220 });
        }
        cairo_identity_matrix(cairo);
        cairo_set_source_surface(cairo, above, 0, 0);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        cairo_surface_flush(target.surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target.surface));
    }
    cairo_surface_destroy(below);
    cairo_surface_destroy(above);
}
BENCHMARK(BM_VideoFrameBetweenKeptPictures)->Unit(benchmark::kMillisecond);

// The peer: paint the surface and copy it out, as presenting any frame of that size does.
void BM_PeerFillAndCopy(benchmark::State& state)
{
    Surface target;
    std::vector<unsigned char> presented(static_cast<std::size_t>(cairo_image_surface_get_stride(target.surface)) * pixelHeight);
    for (auto _ : state) {
        cairo_t* cairo = cairo_create(target.surface);
        cairo_set_source_rgb(cairo, 0.95, 0.95, 0.95);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        cairo_surface_flush(target.surface);
        std::memcpy(presented.data(), cairo_image_surface_get_data(target.surface), presented.size());
        benchmark::DoNotOptimize(presented.data());
    }
}
BENCHMARK(BM_PeerFillAndCopy)->Unit(benchmark::kMillisecond);

// From the SDL mouse events of a click to the button's action (the event handling only).
void BM_TapToAction(benchmark::State& state)
{
    auto window = UIWindow::make({ 0, 0, 390, 844 });
    auto button = UIButton::make();
    button->setFrame({ 100, 100, 100, 44 });
    int actions = 0;
    button->addTarget([&](UIControl&, UIEvent*) { ++actions; }, UIControlEventTouchUpInside);
    window->addSubview(button);
    UIEventSynthesizer synthesizer(window);
    for (auto _ : state)
        synthesizer.tap({ 150, 122 });
    state.counters["actions"] = actions;
    window->close();
}
BENCHMARK(BM_TapToAction)->Unit(benchmark::kMicrosecond);

double processorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// An open window with nothing happening, its run loop running for a second: processor time over
// wall time. Under the dummy driver SDL polls; under X it truly waits.
void BM_IdleWindow(benchmark::State& state)
{
    auto window = UIWindow::make({ 0, 0, 390, 844 });
    window->addSubview(makeScreen());
    window->makeKeyAndVisible();
    window->screenshot();
    double share = 0;
    for (auto _ : state) {
        std::thread stopper([] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            NSRunLoop::main()->perform([] { NSRunLoop::main()->stop(); });
        });
        auto wallStart = std::chrono::steady_clock::now();
        double processorStart = processorSeconds();
        NSRunLoop::main()->run();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        share = (processorSeconds() - processorStart) / wall;
        stopper.join();
    }
    state.counters["cpu_percent"] = share * 100;
    window->close();
}
BENCHMARK(BM_IdleWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
