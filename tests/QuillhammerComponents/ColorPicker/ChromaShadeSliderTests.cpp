/*
 * Checks the shade slider, which blends a primary colour towards black or white, and the round
 * handle it draws. The ShadeSliders fixture places a 300 × 30 slider with a DeepSkyBlue primary in
 * a window, counts value-changed and editing-ended events, and collects the colours the delegate
 * reports; at() turns a slider x into a window point on its middle row. Values run from −1 (black)
 * through 0 (the primary) to 1 (white), with the thumb centre at 15 + (value + 1) / 2 · 270. A
 * value set in code moves the thumb only after updateHandleLocation() and does not reach the
 * delegate.
 */
#include "../Controls/ControlsFixture.h"
#include "ColorExpectations.h"

#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaHandle.h"
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaShadeSlider.h"
#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

#include "UIKit/Application/UIEventSynthesizer.h"

using namespace quillhammer;

namespace {

// Collects each colour the delegate is told of, in order.
class Shades : public ChromaShadeSliderDelegate {
public:
    void shadeSliderChoseColor(ChromaShadeSlider&, const UIColorRef& color) override { chosen.push_back(color); }
    std::vector<UIColorRef> chosen;
};


// A 300 × 30 slider at (45, 300) of a window: thumb 30 wide, track from x 15 to 285.
class ShadeSliders : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        window = makeWindow();
        slider = ChromaShadeSlider::make({ 45, 300, 300, 30 });
        slider->setPrimaryColor(ColorPalette::DeepSkyBlue());
        slider->setDelegate(shades);
        window->addSubview(slider);
        window->layoutIfNeeded();
        slider->addTarget([this](UIControl&, UIEvent*) { ++valueChanges; }, UIControlEventValueChanged);
        slider->addTarget([this](UIControl&, UIEvent*) { ++editingEnds; }, UIControlEventEditingDidEnd);
    }
    // y 315 is the slider's vertical middle, 300 + 30 / 2; x is measured from the slider's left
    // edge.
    static CGPoint at(CGFloat x) { return { 45 + x, 315 }; }
    CGFloat thumbX() const { return slider->handleView()->frame().midX(); }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<ChromaShadeSlider> slider;
    std::shared_ptr<Shades> shades = std::make_shared<Shades>();
    int valueChanges = 0;
    int editingEnds = 0;
};

}

TEST_F(ShadeSliders, LaysOutATrackBetweenTheThumbsHalvesAndAThreeStopGradient)
{
    EXPECT_EQ(slider->handleWidth(), 30);
    // The track is inset by half the 30-point thumb on each side, 15 to 285 and so 270 wide, and
    // is half the height, centred at y 7.5; a corner radius of 7.5 rounds its ends.
    EXPECT_EQ(slider->trackLayer()->frame(), (CGRect { 15, 7.5, 270, 15 }));
    EXPECT_EQ(slider->trackLayer()->cornerRadius(), 7.5);
    // Value 0 puts the thumb centre at 150, its frame spanning 135–165.
    EXPECT_EQ(slider->handleView()->frame(), (CGRect { 135, 0, 30, 30 }));
    const auto& gradient = slider->trackLayer()->gradient();
    EXPECT_EQ(gradient->frame(), (CGRect { 0, 0, 270, 15 }));
    ASSERT_EQ(gradient->colors().size(), 3u);
    auto base = ColorPalette::DeepSkyBlue();
    // Stops run dark to light from left to right: darker by 0.65, the primary itself, lighter by
    // 0.65.
    EXPECT_TRUE(CGColorEqualToColor(gradient->colors()[0], darkerColor(base, 0.65)->cgColor()));
    EXPECT_TRUE(CGColorEqualToColor(gradient->colors()[1], base->cgColor()));
    EXPECT_TRUE(CGColorEqualToColor(gradient->colors()[2], lighterColor(base, 0.65)->cgColor()));
    EXPECT_EQ(gradient->startPoint(), (CGPoint { 0, 0.5 }));
    EXPECT_EQ(gradient->endPoint(), (CGPoint { 1, 0.5 }));
}

TEST_F(ShadeSliders, ValuesBlendTowardsBlackAndWhite)
{
    struct Case {
        CGFloat value;
        ColorComponents expected;
        CGFloat thumbX;
    };
    // Alpha 0.5 survives every blend; only the RGB channels move.
    slider->setPrimaryColor(UIColor::make(0.2, 0.4, 0.6, 0.5));
    const Case cases[] = {
        { 0, { 0.2, 0.4, 0.6, 0.5 }, 150 },
        { 1, { 1, 1, 1, 0.5 }, 285 },
        { -1, { 0, 0, 0, 0.5 }, 15 },
        { 0.5, { 0.6, 0.7, 0.8, 0.5 }, 217.5 },
        { -0.25, { 0.15, 0.3, 0.45, 0.5 }, 116.25 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        slider->setCurrentValue(c.value);
        slider->updateHandleLocation();
        expectComponents(slider->currentColor(), c.expected);
        expectComponents(slider->handleView()->color(), c.expected);
        EXPECT_DOUBLE_EQ(thumbX(), c.thumbX);
    }
    EXPECT_TRUE(shades->chosen.empty()) << "an owner's assignment is not the user's choice";
}

TEST_F(ShadeSliders, DraggingPinsAtTheEndsAndSkipsTheBaseColour)
{
    UIEventSynthesizer finger(window);
    // Starting on the thumb, the move to 200 gives 2 · (185 / 270 − 0.5) ≈ 0.37, and 390 lies past
    // the end, so the value clamps to 1: two values, two choices, one end of editing.
    finger.drag({ at(150), at(200), at(390) });
    EXPECT_EQ(slider->currentValue(), 1);
    EXPECT_EQ(thumbX(), 285);
    ASSERT_EQ(shades->chosen.size(), 2u);
    expectComponents(shades->chosen.back(), { 1, 1, 1, 1 });
    EXPECT_EQ(valueChanges, 2);
    EXPECT_EQ(editingEnds, 1);

    // From the thumb at the right end to beyond the left end: clamped to −1, black.
    finger.drag({ at(285), at(-40) });
    EXPECT_EQ(slider->currentValue(), -1);
    EXPECT_EQ(thumbX(), 15);
    expectComponents(shades->chosen.back(), { 0, 0, 0, 1 });

    // Through the middle: the step that lands on 0 exactly tells the delegate nothing.
    shades->chosen.clear();
    valueChanges = 0;
    // Starting on the thumb at the left end: 100 gives about −0.37, 150 gives exactly 2 · (135 /
    // 270 − 0.5) = 0, and 200 gives about 0.37, so three value changes but only the two non-zero
    // ones reach the delegate.
    finger.drag({ at(15), at(100), at(150), at(200) });
    EXPECT_EQ(valueChanges, 3);
    ASSERT_EQ(shades->chosen.size(), 2u);
    // Negative values darken by their magnitude, hence the minus sign.
    expectComponents(shades->chosen[0], components(*darkerColor(ColorPalette::DeepSkyBlue(), -2 * (85.0 / 270 - 0.5))));
    EXPECT_NEAR(slider->currentValue(), 2 * (185.0 / 270 - 0.5), 1e-12);
    expectComponents(slider->currentColor(), components(*lighterColor(ColorPalette::DeepSkyBlue(), 2 * (185.0 / 270 - 0.5))));
}

TEST_F(ShadeSliders, ATouchBesideTheThumbMovesNothing)
{
    // x 60 is outside the thumb's 135–165, so the whole drag is ignored even though it crosses the
    // thumb.
    UIEventSynthesizer(window).drag({ at(60), at(120), at(250) });
    EXPECT_EQ(slider->currentValue(), 0);
    EXPECT_EQ(thumbX(), 150);
    EXPECT_TRUE(shades->chosen.empty());
    EXPECT_EQ(valueChanges, 0);
}

TEST_F(ShadeSliders, ADoubleTapOnTheThumbCentresItAndAlwaysTellsTheDelegate)
{
    slider->setCurrentValue(0.5);
    slider->updateHandleLocation();
    UIEventSynthesizer finger(window);
    // Beside the thumb: nothing.
    finger.tap(at(60));
    finger.wait(0.1);
    finger.tap(at(60));
    advance(1);
    EXPECT_EQ(slider->currentValue(), 0.5);
    EXPECT_TRUE(shades->chosen.empty());

    // A double tap on the thumb resets the value to 0 and, unlike a drag landing on 0, reports the
    // base colour to the delegate once.
    finger.tap(at(217.5));
    finger.wait(0.1);
    finger.tap(at(217.5));
    EXPECT_EQ(slider->currentValue(), 0);
    EXPECT_EQ(thumbX(), 150);
    EXPECT_GE(valueChanges, 1);
    ASSERT_EQ(shades->chosen.size(), 1u);
    // Blending with white by 0 leaves the base colour, which the matching hex codes confirm.
    EXPECT_TRUE(UIColorEqual(shades->chosen[0], blendColors(ColorPalette::DeepSkyBlue(), UIColor::white(), 0)));
    EXPECT_EQ(hexCode(*shades->chosen[0]), hexCode(*ColorPalette::DeepSkyBlue()));
}

TEST(ChromaHandles, ADiscWithAWhiteRimThatTakesItsColourAtOnce)
{
    // Defaults to black, with the circle's path filling the 35-point bounds and a 4-point white
    // rim.
    auto handle = ChromaHandle::make({ 0, 0, 35, 35 });
    const auto& circle = handle->circleLayer();
    EXPECT_TRUE(UIColorEqual(handle->color(), UIColor::black()));
    EXPECT_EQ(*circle->path(), CGPath::ellipse({ 0, 0, 35, 35 }));
    EXPECT_EQ(circle->lineWidth(), 4);
    EXPECT_TRUE(CGColorEqualToColor(circle->strokeColor(), UIColor::white()->cgColor()));
    handle->setColor(ColorPalette::Gold());
    EXPECT_TRUE(CGColorEqualToColor(circle->fillColor(), ColorPalette::Gold()->cgColor()));

    // No shadow offset by default; nullopt keeps the shadow off at opacity 0.
    EXPECT_FALSE(handle->shadowOffset());
    handle->setShadowOffset(std::nullopt);
    EXPECT_EQ(circle->shadowOpacity(), 0);
    // An offset turns the shadow on with fixed opacity 0.3 and radius 3.
    handle->setShadowOffset(CGSize { 0, 2 });
    EXPECT_EQ(handle->shadowOffset(), (CGSize { 0, 2 }));
    EXPECT_EQ(circle->shadowOpacity(), 0.3);
    EXPECT_EQ(circle->shadowRadius(), 3);

    // Doubling the size to 70 redraws the ellipse and doubles the rim to 8, so the rim width
    // follows the size.
    handle->setFrame({ 10, 10, 70, 70 });
    EXPECT_EQ(*circle->path(), CGPath::ellipse({ 0, 0, 70, 70 }));
    EXPECT_EQ(circle->lineWidth(), 8);
}
