/*
 * Tests the standard layer styles, their variant builders, and setLayerStyle applying a style to a
 * view. A gradient style puts one gradient layer at the bottom of the view's sublayers and reuses
 * it for later gradient styles. Other styles remove it. When animated, colours change at once,
 * while a gradient fades in or out and is added or removed when the fade ends. The completion runs
 * synchronously without animation and otherwise by the time the fixture's clock has moved 0.1 s.
 */
#include "ControlsFixture.h"

#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/UI/Styles/LayerStyleProvider.h"
#include "QuillhammerComponents/UI/Styles/UIViewLayerStyle.h"

#include "QuartzCore/CAGradientLayer.h"

using namespace quillhammer;

namespace {

class LayerStyling : public ControlsTest { };

// The start and end points lie at mid-height on the left and right edges, in the gradient's unit
// space, so the colours run horizontally. That gives red at the left and blue at the right in the
// pixel checks below.
LayerStyle gradientStyle(std::vector<UIColorRef> colors, CornerRadius corners)
{
    return LayerStyle(UIColor::white(), Gradient(std::move(colors), { 0, 1 }, { 0, 0.5 }, { 1, 0.5 }), 0, { 0, -3 }, 3, UIColor::black(),
        corners, 0, UIColor::white());
}

}

TEST_F(LayerStyling, StandardStylesAreFillsOfTheProvidersColours)
{
    auto button = LayerStyles::primaryButton();
    EXPECT_TRUE(UIColorEqual(button.backgroundColor(), Colors::actionPrimary()));
    EXPECT_EQ(button.cornerRadius(), CornerRadius(kCALayerAllCorners, 14));
    EXPECT_EQ(button.shadowOpacity(), 0);
    EXPECT_EQ(button.shadowOffset(), (CGSize { 0, -3 }));
    EXPECT_EQ(button.shadowRadius(), 3);
    EXPECT_EQ(button.borderWidth(), 0);
    EXPECT_FALSE(button.backgroundGradient());
    EXPECT_TRUE(UIColorEqual(LayerStyles::secondaryButton().backgroundColor(), Colors::actionSecondary()));
    EXPECT_TRUE(UIColorEqual(LayerStyles::disabledButton().backgroundColor(), Colors::backgroundTertiary()));

    auto background = LayerStyles::primaryBackground();
    EXPECT_TRUE(UIColorEqual(background.backgroundColor(), Colors::backgroundPrimary()));
    EXPECT_EQ(background.shadowOpacity(), 0.06f);
    EXPECT_EQ(background.shadowRadius(), 10);
    EXPECT_EQ(background.shadowOffset(), (CGSize { 0, 0 }));
    EXPECT_EQ(background.cornerRadius().radius, 0);

    // withShadowStyle copies only the shadow fields of the given style, keeping the background
    // colour.
    auto reshadowed = background.withShadowStyle(LayerStyles::primaryFill());
    EXPECT_EQ(reshadowed.shadowOpacity(), 0);
    EXPECT_EQ(reshadowed.shadowOffset(), (CGSize { 0, -3 }));
    EXPECT_EQ(reshadowed.shadowRadius(), 3);
    EXPECT_TRUE(UIColorEqual(reshadowed.backgroundColor(), background.backgroundColor()));
    EXPECT_EQ(background.with(2, UIColor::red()).borderWidth(), 2);
    EXPECT_EQ(background.borderWidth(), 0) << "variants leave the original alone";
}

TEST_F(LayerStyling, ApplyingSetsTheLayerAndKeepsOneGradientAtTheBottom)
{
    auto view = UIView::make({ 0, 0, 120, 40 });
    // An unrelated sublayer added first shows that the gradient is inserted beneath existing
    // sublayers and lets the counts below tell the two apart.
    view->layer()->addSublayer(CALayer::make());
    setLayerStyle(*view, LayerStyles::primaryButton(), false);
    EXPECT_TRUE(UIColorEqual(view->backgroundColor(), Colors::actionPrimary()));
    EXPECT_EQ(view->layer()->cornerRadius(), 14);
    EXPECT_EQ(view->layer()->maskedCorners(), kCALayerAllCorners);
    EXPECT_EQ(view->layer()->shadowOffset(), (CGSize { 0, -3 }));
    EXPECT_EQ(view->layer()->sublayers().size(), 1u) << "no gradient layer without a gradient";

    setLayerStyle(*view, gradientStyle({ UIColor::red(), UIColor::blue() }, { kCALayerMinXMinYCorner | kCALayerMaxXMinYCorner, 8 }), false);
    auto gradient = currentGradientLayer(*view);
    ASSERT_TRUE(gradient);
    EXPECT_EQ(view->layer()->sublayers().front(), gradient);
    EXPECT_EQ(gradient->frame(), view->bounds());
    EXPECT_EQ(gradient->colors().size(), 2u);
    EXPECT_EQ(gradient->startPoint(), (CGPoint { 0, 0.5 }));
    EXPECT_EQ(gradient->cornerRadius(), 8);
    EXPECT_EQ(gradient->maskedCorners(), kCALayerAllCorners) << "the gradient rounds all its corners";
    // The corner mask goes on the view's own layer, so only its top corners are cut, while the
    // gradient inside rounds all four.
    EXPECT_EQ(view->layer()->maskedCorners(), kCALayerMinXMinYCorner | kCALayerMaxXMinYCorner);

    // The picture: the top corners are cut, the bottom ones are not; red on the left, blue on the right.
    auto image = view->renderImage(1);
    // Top-left is inside a cut corner and transparent. Bottom-left is not masked, so it is fully
    // opaque.
    EXPECT_EQ(image->pixelAt(0, 0).a, 0);
    EXPECT_EQ(image->pixelAt(0, 39).a, 255);
    EXPECT_GT(image->pixelAt(2, 20).r, 200);
    EXPECT_GT(image->pixelAt(117, 20).b, 200);

    setLayerStyle(*view, gradientStyle({ UIColor::green(), UIColor::white() }, { kCALayerAllCorners, 4 }), false);
    EXPECT_EQ(currentGradientLayer(*view), gradient) << "a second gradient style reuses the layer";
    // Two sublayers means the unrelated one plus the single reused gradient.
    EXPECT_EQ(view->layer()->sublayers().size(), 2u);
    // A style without a gradient removes the gradient layer, leaving only the unrelated sublayer.
    setLayerStyle(*view, LayerStyles::secondaryButton(), false);
    EXPECT_FALSE(currentGradientLayer(*view));
    EXPECT_EQ(view->layer()->sublayers().size(), 1u);
}

TEST_F(LayerStyling, AnimatedStylesFadeTheGradientAndCompleteAfterAFifthOfASecondAtMost)
{
    auto view = UIView::make({ 0, 0, 100, 40 });
    int completions = 0;
    setLayerStyle(*view, LayerStyles::primaryButton(), false, [&] { ++completions; });
    EXPECT_EQ(completions, 1) << "not animated: before returning";

    setLayerStyle(*view, LayerStyles::secondaryButton(), true, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(UIColorEqual(view->backgroundColor(), Colors::actionSecondary())) << "colours change at once";
    // advance runs the run loop after moving the clock, which is what delivers the animation's
    // completion.
    advance(0.1);
    EXPECT_EQ(completions, 2);

    setLayerStyle(*view, gradientStyle({ UIColor::red(), UIColor::blue() }, { kCALayerAllCorners, 0 }), true, [&] { ++completions; });
    // Until the fade-in completes, no gradient layer is reported for the view.
    EXPECT_FALSE(currentGradientLayer(*view)) << "a new gradient joins when its fade-in ends";
    advance(0.1);
    EXPECT_EQ(completions, 3);
    auto gradient = currentGradientLayer(*view);
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->opacity(), 1);

    setLayerStyle(*view, LayerStyles::primaryButton(), true, [&] { ++completions; });
    // On fade-out the model opacity drops to 0 at once, while the layer itself stays until the
    // completion runs.
    EXPECT_EQ(gradient->opacity(), 0);
    EXPECT_TRUE(currentGradientLayer(*view)) << "kept while it fades out";
    advance(0.1);
    EXPECT_EQ(completions, 4);
    EXPECT_FALSE(currentGradientLayer(*view));
}
