#include "Foundation/Clock.h"
#include "QuartzCore/CAGradientLayer.h"
#include "QuartzCore/CARenderer.h"
#include "QuartzCore/CAShapeLayer.h"
#include "QuartzCore/CATransaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Pixel = CGImage::Pixel;

CGColorRef rgb(double r, double g, double b, double a = 1) { return CGColor::makeRGB(r, g, b, a); }

// A white 100 × 100 root with the test's layers inside; rendered at scale 1 unless given.
struct Scene {
    CALayerRef root = CALayer::make();
    Scene()
    {
        root->setFrame({ 0, 0, 100, 100 });
        root->setBackgroundColor(CGColor::makeGray(1, 1));
    }
    CALayerRef add(const CALayerRef& layer, CGRect frame)
    {
        layer->setFrame(frame);
        root->addSublayer(layer);
        return layer;
    }
    CGImageRef render(CGFloat scale = 1) { return CARenderer::renderImage(*root, scale); }
};

bool near(Pixel p, Pixel q, int tolerance = 3)
{
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance
        && std::abs(p.a - q.a) <= tolerance;
}

const Pixel white { 255, 255, 255, 255 }, red { 255, 0, 0, 255 }, blue { 0, 0, 255, 255 }, black { 0, 0, 0, 255 };

}

TEST(CARenderer, PerCornerRadiiAndBorder)
{
    Scene scene;
    auto box = scene.add(CALayer::make(), { 10, 10, 80, 80 });
    box->setBackgroundColor(rgb(1, 0, 0));
    box->setCornerRadius(20);
    box->setMaskedCorners(kCALayerMinXMinYCorner | kCALayerMaxXMaxYCorner);
    box->setBorderWidth(4);
    box->setBorderColor(rgb(0, 0, 1));
    auto image = scene.render();
    EXPECT_TRUE(near(image->pixelAt(11, 11), white));  // rounded top-left corner is cut
    EXPECT_TRUE(near(image->pixelAt(88, 88), white));  // rounded bottom-right
    EXPECT_TRUE(near(image->pixelAt(88, 11), blue));   // square top-right corner keeps its border
    EXPECT_TRUE(near(image->pixelAt(11, 88), blue));
    EXPECT_TRUE(near(image->pixelAt(50, 11), blue));   // border along the top edge, inside the bounds
    EXPECT_TRUE(near(image->pixelAt(50, 15), red));
    EXPECT_TRUE(near(image->pixelAt(50, 9), white));
}

TEST(CARenderer, ShadowIsBlurredOffsetAndBelowTheLayer)
{
    Scene scene;
    auto card = scene.add(CALayer::make(), { 30, 30, 40, 40 });
    card->setBackgroundColor(CGColor::makeGray(1, 1));
    card->setShadowOpacity(1);
    card->setShadowRadius(4);
    card->setShadowOffset({ 0, 10 });
    auto image = scene.render();
    // The card itself stays white; below it the shadow darkens, fading with distance.
    EXPECT_TRUE(near(image->pixelAt(50, 50), white));
    Pixel justBelow = image->pixelAt(50, 72), further = image->pixelAt(50, 80), far = image->pixelAt(50, 95);
    EXPECT_LT(justBelow.r, 100);
    EXPECT_GT(further.r, justBelow.r);
    EXPECT_LT(further.r, 250);
    EXPECT_TRUE(near(far, white));
    // Soft edge: halfway down the side the shadow is grey, not a hard black line.
    Pixel side = image->pixelAt(70, 60);
    EXPECT_GT(side.r, 60);
    EXPECT_LT(side.r, 200);
    // No shadow above the card (the offset moves it down).
    EXPECT_TRUE(near(image->pixelAt(50, 24), white, 8));

    // A shadow path gives the shadow its shape whatever the layer shows.
    Scene pathScene;
    auto empty = pathScene.add(CALayer::make(), { 20, 20, 20, 20 });
    empty->setShadowOpacity(1);
    empty->setShadowRadius(0);
    empty->setShadowOffset({ 0, 0 });
    empty->setShadowPath(CGPath::rect({ 0, 0, 60, 60 }));
    auto shaped = pathScene.render();
    EXPECT_TRUE(near(shaped->pixelAt(70, 70), black));
    EXPECT_TRUE(near(shaped->pixelAt(85, 85), white));
}

bool samePixels(const CGImageRef& a, const CGImageRef& b)
{
    return a && b && a->width() == b->width() && a->height() == b->height()
        && std::equal(a->data(), a->data() + a->bytesPerRow() * a->height(), b->data());
}

// A shadow is blurred once and kept with its layer: each later picture must match one computed
// afresh, whatever changed in between, and the kept mask serves again only while it fits.
TEST(CARenderer, KeptShadowsMatchFreshOnesAndFollowChanges)
{
    // Draws a bar at `top`: a picture the steps update in place.
    struct Bar : CALayerDelegate {
        CGFloat top { 2 };
        void drawLayer(CALayer&, CGContext& context) override
        {
            context.setFillColor(rgb(0, 0, 1));
            context.fill({ 2, top, 16, 4 });
        }
    } bar;
    CATransaction::begin();
    CATransaction::setDisableActions(true);
    Scene scene;
    auto card = scene.add(CALayer::make(), { 20, 20, 40, 40 });
    card->setBackgroundColor(CGColor::makeGray(1, 1));
    card->setCornerRadius(6);
    card->setShadowOpacity(0.8);
    card->setShadowRadius(3);
    card->setShadowOffset({ 0, 4 });
    // Reaches past the card: its shape is part of the card's shadow.
    auto badge = CALayer::make();
    badge->setFrame({ 30, 30, 20, 20 });
    badge->setBackgroundColor(rgb(1, 0, 0));
    card->addSublayer(badge);
    // Drawn partly above the card, so that its picture shapes the shadow too.
    auto drawn = CALayer::make();
    drawn->setFrame({ 4, -10, 20, 20 });
    drawn->setDelegate(&bar);
    drawn->setNeedsDisplay();
    card->addSublayer(drawn);
    auto fresh = [&] {
        card->setShadowMask(nullptr);
        return scene.render(2);
    };
    scene.render(2);
    std::weak_ptr<CAShadowMask> first = card->shadowMask();
    ASSERT_FALSE(first.expired());

    struct Step {
        const char* change;
        std::function<void()> apply;
        bool sameMask;
    };
    auto picture = CGImage::make(8, 8);
    std::fill(picture->data(), picture->data() + picture->bytesPerRow() * 8, 0x80);
    std::vector<Step> steps {
        { "nothing", [] {}, true },
        { "moved by whole pixels", [&] { card->setPosition({ card->position().x + 1, card->position().y }); }, true },
        { "moved by a quarter pixel", [&] { card->setPosition({ card->position().x + 0.125, card->position().y }); }, false },
        { "a sublayer moved", [&] { badge->setPosition({ 10, 10 }); }, false },
        { "a sublayer's contents", [&] { badge->setContents(picture); }, false },
        { "a sublayer hidden", [&] { badge->setHidden(true); }, false },
        { "a sublayer's picture drawn again in part, in place", [&] {
             bar.top = 12;
             drawn->setNeedsDisplayInRect({ 0, 0, 20, 18 });
         }, false },
        { "a sublayer's drawn pixels moved in place", [&] { drawn->moveDrawnContents({ 0, 0, 20, 20 }, -4); }, false },
        { "the blur", [&] { card->setShadowRadius(6); }, false },
        { "the corner radius", [&] { card->setCornerRadius(12); }, false },
        { "a shadow path", [&] { card->setShadowPath(CGPath::roundedRect({ 0, 0, 40, 50 }, 4)); }, false },
    };
    for (const auto& step : steps) {
        auto before = card->shadowMask();
        step.apply();
        auto kept = scene.render(2);
        EXPECT_EQ(card->shadowMask() == before, step.sameMask) << step.change;
        EXPECT_TRUE(samePixels(kept, fresh())) << step.change;
    }
    CATransaction::commit();
    drawn->setDelegate(nullptr);

    // The mask goes with its layer.
    std::weak_ptr<CAShadowMask> last = card->shadowMask();
    ASSERT_FALSE(last.expired());
    card->removeFromSuperlayer();
    card.reset();
    EXPECT_TRUE(last.expired());
}

TEST(CARenderer, GradientShapeAndOpacity)
{
    Scene scene;
    auto gradient = CAGradientLayer::make();
    gradient->setColors({ rgb(1, 0, 0), rgb(0, 0, 1) });
    scene.add(gradient, { 0, 0, 100, 50 });
    auto shape = CAShapeLayer::make();
    shape->setPath(CGPath::ellipse({ 0, 0, 40, 40 }));
    shape->setFillColor(rgb(0, 1, 0));
    shape->setStrokeColor(rgb(0, 0, 0));
    shape->setLineWidth(4);
    scene.add(shape, { 0, 55, 40, 40 });
    auto faint = scene.add(CALayer::make(), { 60, 60, 30, 30 });
    faint->setBackgroundColor(rgb(0, 0, 0));
    faint->setOpacity(0.5);
    auto image = scene.render(2);
    EXPECT_EQ(image->width(), 200u);
    Pixel top = image->pixelAt(100, 1), bottom = image->pixelAt(100, 98);
    EXPECT_GT(top.r, 240);
    EXPECT_LT(top.b, 15);
    EXPECT_GT(bottom.b, 240);
    EXPECT_TRUE(near(image->pixelAt(40, 150), { 0, 255, 0, 255 }));
    EXPECT_TRUE(near(image->pixelAt(40, 111), black, 40)); // the stroke at the top of the circle
    EXPECT_TRUE(near(image->pixelAt(2, 112), white));       // outside the circle
    EXPECT_TRUE(near(image->pixelAt(150, 150), { 128, 128, 128, 255 }, 2));
}

TEST(CARenderer, TransformsMasksHiddenAndContents)
{
    Scene scene;
    // Masks to bounds: the child reaching outside is cut at the parent's rounded edge.
    auto clip = scene.add(CALayer::make(), { 0, 0, 40, 40 });
    clip->setMasksToBounds(true);
    clip->setCornerRadius(20);
    auto child = CALayer::make();
    child->setFrame({ 0, 0, 80, 80 });
    child->setBackgroundColor(rgb(1, 0, 0));
    clip->addSublayer(child);
    // Scaled twice about its centre: 10 × 10 becomes 20 × 20.
    auto scaled = scene.add(CALayer::make(), { 65, 15, 10, 10 });
    scaled->setBackgroundColor(rgb(0, 0, 1));
    scaled->setTransform(CATransform3D::makeScale(2, 2, 1));
    auto hidden = scene.add(CALayer::make(), { 0, 50, 50, 50 });
    hidden->setBackgroundColor(rgb(0, 0, 0));
    hidden->setHidden(true);
    // A 2 × 1 image (red, blue) drawn aspect-fit into a 40 × 40 box: a 40 × 20 band.
    auto picture = CGImage::make(2, 1);
    picture->row(0)[2] = 255, picture->row(0)[3] = 255;
    picture->row(0)[4] = 255, picture->row(0)[7] = 255;
    auto contents = scene.add(CALayer::make(), { 55, 55, 40, 40 });
    contents->setContents(picture);
    contents->setContentsGravity(CALayerContentsGravity::ResizeAspect);

    auto image = scene.render();
    EXPECT_TRUE(near(image->pixelAt(20, 20), red));
    EXPECT_TRUE(near(image->pixelAt(2, 2), white));   // outside the rounded clip
    EXPECT_TRUE(near(image->pixelAt(45, 20), white)); // outside the clip's bounds
    EXPECT_TRUE(near(image->pixelAt(61, 11), blue));
    EXPECT_TRUE(near(image->pixelAt(58, 20), white));
    EXPECT_TRUE(near(image->pixelAt(25, 75), white));
    EXPECT_TRUE(near(image->pixelAt(60, 58), white));  // above the aspect-fit band
    Pixel left = image->pixelAt(57, 75), right = image->pixelAt(93, 75);
    EXPECT_GT(left.r, 200);
    EXPECT_GT(right.b, 200);
}

TEST(CARenderer, PresentationValuesAtTheClock)
{
    auto clock = ManualClock::install();
    Scene scene;
    auto box = scene.add(CALayer::make(), { 0, 0, 100, 100 });
    box->setBackgroundColor(rgb(0, 0, 0));
    auto fade = CABasicAnimation::make("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    fade->setDuration(1);
    box->addAnimation(fade, "fade");
    clock->advance(0.5);
    EXPECT_TRUE(near(scene.render()->pixelAt(50, 50), { 128, 128, 128, 255 }, 2));
    EXPECT_TRUE(near(CARenderer::renderImage(*scene.root, 1, CARenderer::Values::Model)->pixelAt(50, 50), black));
    Clock::setCurrent(nullptr);
}
