/*
 * Exercises the chroma colour wheel through a real window: its geometry, the colour it takes from
 * the handle's angle and the shade slider, its control events, the grey toggle, the centre confirm
 * button and the cached ring drawing. The ChromaColorPickers fixture builds one 300-point wheel,
 * stores each delegate colour in a Listener, and records each control event in order. It moves the
 * handle with synthesized mouse drags; tests that use wheel or window call show() first. Angles
 * run counter-clockwise from the positive x axis while view y grows downwards, so π/2 points
 * straight up from the centre (150, 150).
 */
#include "../Controls/ControlsFixture.h"

#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaColorPicker.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

#include "UIKit/Application/UIEventSynthesizer.h"

#include <cmath>
#include <numbers>

using namespace quillhammer;

namespace {

constexpr double pi = std::numbers::pi;

// Records each delegate call's colour in arrival order, so tests can count calls and inspect the
// latest one.
class Listener : public ChromaColorPickerDelegate {
public:
    void colorPickerDidChooseColor(ChromaColorPicker&, const UIColorRef& color) override { chosen.push_back(color); }
    void colorPickerColorDidChanged(ChromaColorPicker&, const UIColorRef& color) override { changed.push_back(color); }
    std::vector<UIColorRef> chosen;
    std::vector<UIColorRef> changed;
};

// Angles compared around the circle: 2π is 0.
double angleApart(double a, double b)
{
    // The modulo folds differences beyond a full turn and the min takes the shorter way round:
    // 0.01 and 2π − 0.01 give d = 2π − 0.02 and a result of 0.02.
    double d = std::fmod(std::abs(a - b), 2 * pi);
    return std::min(d, 2 * pi - d);
}

// 8-bit components of two colours at most one unit apart.
void expectSameColor(const UIColorRef& actual, const UIColorRef& expected)
{
    auto a = components(*actual), e = components(*expected);
    // Comparing in 0–255 units with a tolerance of 1 absorbs rounding between HSB and RGB; the hex
    // codes make a failure readable.
    EXPECT_NEAR(a.red * 255, e.red * 255, 1) << hexCode(*actual) << " vs " << hexCode(*expected);
    EXPECT_NEAR(a.green * 255, e.green * 255, 1) << hexCode(*actual) << " vs " << hexCode(*expected);
    EXPECT_NEAR(a.blue * 255, e.blue * 255, 1) << hexCode(*actual) << " vs " << hexCode(*expected);
}

// Members stay empty until show() fills them; events keeps the overall order of control events,
// which the event-order test relies on.
class ChromaColorPickers : public ControlsTest {
protected:
    // A 300-point wheel with padding 10 and stroke 10 in a window, laid out, with a listener.
    void show(bool supportsShadesOfGray = false)
    {
        window = makeWindow();
        // The origin only places the wheel in the window; geometry checks below use wheel
        // coordinates.
        wheel = ChromaColorPicker::make({ 45, 200, 300, 300 });
        wheel->setPadding(10);
        wheel->setStroke(10);
        wheel->setSupportsShadesOfGray(supportsShadesOfGray);
        wheel->setDelegate(listener);
        wheel->layout();
        window->addSubview(wheel);
        window->layoutIfNeeded();
        // One target per event kind, each appending its own kind, so a single vector holds the
        // sequence across all kinds.
        for (auto event : { UIControlEventTouchDown, UIControlEventTouchDragInside, UIControlEventTouchUpInside,
                 UIControlEventEditingDidEnd, UIControlEventValueChanged }) {
            wheel->addTarget([this, event](UIControl&, UIEvent*) { events.push_back(event); }, event);
        }
    }
    // A nullptr destination converts to window coordinates, the space UIEventSynthesizer works in.
    CGPoint onWindow(CGPoint pointInWheel) const { return wheel->convertPointToView(pointInWheel, nullptr); }
    CGPoint handleOnWindow() const { return onWindow(wheel->handleView()->center()); }
    // Drags the handle to `target` (wheel coordinates, whole points as a mouse gives them), past
    // the pan's starting distance first.
    void dragHandleTo(CGPoint target)
    {
        // The target is rounded here as well so callers can compute expected angles from the same
        // whole-point location the picker receives.
        CGPoint start = handleOnWindow(), end = onWindow({ std::round(target.x), std::round(target.y) });
        CGPoint nudge { start.x + (end.x - start.x) * 0.5, start.y + (end.y - start.y) * 0.5 };
        // A first move shorter than 12 points might not begin the pan, so short drags take a fixed
        // 15-point diagonal step first.
        if (std::hypot(nudge.x - start.x, nudge.y - start.y) < 12)
            nudge = { start.x + 15, start.y + 15 };
        UIEventSynthesizer(window).drag({ start, nudge, end });
        // Half a second lets the release animation finish, so the handle's scale is back to 1 when
        // tests check it.
        advance(0.5);
    }
    std::size_t count(UIControlEvents event) const { return std::count(events.begin(), events.end(), event); }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<ChromaColorPicker> wheel;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::vector<UIControlEvents> events;
};

}

TEST_F(ChromaColorPickers, GeometryOfA300PointWheel)
{
    show();
    EXPECT_EQ(wheel->handleSize(), (CGSize { 30, 30 }));
    EXPECT_EQ(wheel->radius(), 135);
    EXPECT_EQ(wheel->handleView()->bounds().size, (CGSize { 30, 30 }));
    EXPECT_EQ(wheel->addButton()->frame(), (CGRect { 120, 120, 60, 60 }));
    // The handle runs on the middle of the band, radius 120 (band 115…125).
    struct Case {
        float angle;
        CGPoint point;
    };
    // Radius 120 from (150, 150): angle 0 gives x 150 + 120 = 270, and π/2 gives y 150 − 120 = 30
    // because y grows downwards.
    const Case cases[] = { { 0, { 270, 150 } }, { float(pi / 2), { 150, 30 } }, { float(pi), { 30, 150 } }, { float(3 * pi / 2), { 150, 270 } } };
    for (const auto& c : cases) {
        CGPoint p = wheel->positionOnWheelFromAngle(c.angle);
        // The case angles are floats, so π/2 carries rounding error; 1e-4 allows for it.
        EXPECT_NEAR(p.x, c.point.x, 1e-4) << c.angle;
        EXPECT_NEAR(p.y, c.point.y, 1e-4) << c.angle;
    }
    // Angles of touches around the centre.
    struct AngleCase {
        CGPoint point;
        double angle;
    };
    // (250, 250) is below-right of the centre, 7π/4 in these flipped coordinates; (50, 50),
    // above-left, is 3π/4.
    const AngleCase angles[] = { { { 200, 150 }, 0 }, { { 150, 100 }, pi / 2 }, { { 100, 150 }, pi }, { { 150, 200 }, 3 * pi / 2 },
        { { 250, 250 }, 7 * pi / 4 }, { { 50, 50 }, 3 * pi / 4 } };
    for (const auto& c : angles)
        EXPECT_LT(angleApart(wheel->angleFromPoint(c.point), c.angle), 1e-6) << c.point.x << "," << c.point.y;
    // Angle 0 gives pure red, anchoring the hue scale the other tests measure from.
    expectSameColor(ChromaColorPicker::colorOfAngle(wheel->angleFromPoint({ 200, 150 })), UIColor::red());
    // The shade slider sits below the centre: 0.75 · √3 · 125 wide, (300 − 20) · 0.08 high.
    CGRect slider = wheel->shadeSlider()->frame();
    // 0.75 · √3 · 125 ≈ 162.4 wide; the height is (300 − 20) · 0.08 = 22.4, and the centre sits
    // 62.5, half of 125, below the wheel centre.
    EXPECT_NEAR(slider.width(), 0.75 * std::sqrt(3.0) * 125, 1e-9);
    EXPECT_NEAR(slider.height(), 22.4, 1e-9);
    EXPECT_NEAR(slider.midY(), 150 + 62.5, 1e-9);
    EXPECT_NEAR(slider.midX(), 150, 1e-9);
}

TEST_F(ChromaColorPickers, TheDefaultRedIsLabelledAndAWheelAddedToAViewTakesTheHueOfItsAngle)
{
    // Never added to a view or laid out, the wheel already reports red.
    auto red = ChromaColorPicker::make({ 0, 0, 300, 300 });
    EXPECT_TRUE(UIColorEqual(red->currentColor(), UIColor::red()));
    auto parent = UIView::make({ 0, 0, 400, 400 });
    parent->addSubview(red);
    EXPECT_EQ(red->hexLabel()->text(), "#FF0000");

    auto cyan = ChromaColorPicker::make({ 0, 0, 300, 300 });
    // The angle is set before the wheel has a superview; joining the parent applies it, and π is
    // hue 0.5, cyan.
    cyan->setCurrentAngle(float(pi));
    cyan->setDelegate(listener);
    parent->addSubview(cyan);
    EXPECT_EQ(cyan->hexLabel()->text(), "#" + hexCode(*cyan->currentColor()));
    // Joining the view sends exactly one changed callback, and the same cyan tints the handle and
    // the centre button.
    ASSERT_EQ(listener->changed.size(), 1u);
    expectSameColor(listener->changed[0], UIColor::cyan());
    expectSameColor(cyan->handleView()->color(), UIColor::cyan());
    expectSameColor(cyan->addButton()->color(), UIColor::cyan());
}

TEST_F(ChromaColorPickers, DraggingTheHandleGivesTheHueOfTheAngleOnAndOffTheRing)
{
    show();
    struct Case {
        const char* name;
        double angle;
        CGFloat distance; // from the centre
    };
    const Case cases[] = {
        { "on the ring, 30°", pi / 6, 120 },
        { "on the ring, 100°", 100 * pi / 180, 120 },
        { "on the ring, 200°", 200 * pi / 180, 120 },
        { "on the ring, 315°", 7 * pi / 4, 120 },
        { "inside, near the centre", 250 * pi / 180, 40 },
        { "outside the ring", 160 * pi / 180, 140 },
        { "beyond the wheel's bounds", 20 * pi / 180, 190 },
        { "back to red", 0, 120 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rounding shifts the angle slightly: 30° at 120 points gives (254, 90), whose angle
        // atan2(60, 104) ≈ 0.5232 differs from π/6 ≈ 0.5236, so the expected angle is recomputed
        // from the rounded point.
        CGPoint target { std::round(150 + c.distance * std::cos(c.angle)), std::round(150 - c.distance * std::sin(c.angle)) };
        double angle = std::atan2(150 - target.y, target.x - 150);
        std::size_t labelUpdates = listener->changed.size();
        dragHandleTo(target);
        // atan2 returns values in (−π, π], so negatives wrap to keep the hue in [0, 1): at 200°
        // the point (37, 191) gives atan2(−41, −113) < 0, and 2π is added.
        auto expected = UIColor::makeHSBA((angle < 0 ? angle + 2 * pi : angle) / (2 * pi), 1, 1, 1);
        EXPECT_LT(angleApart(wheel->currentAngle(), angle), 1e-5);
        expectSameColor(wheel->currentColor(), expected);
        expectSameColor(wheel->handleView()->color(), expected);
        expectSameColor(wheel->addButton()->color(), expected);
        EXPECT_EQ(wheel->hexLabel()->text(), "#" + hexCode(*wheel->currentColor()));
        // Only growth is required, not an exact number of changed callbacks per drag.
        EXPECT_GT(listener->changed.size(), labelUpdates);
        // The handle stays on the ring whatever the finger did, and the line follows it.
        CGPoint handle = wheel->handleView()->center();
        // Even the 40-point and 190-point targets leave the handle 120 points out, on the middle
        // of the band.
        EXPECT_NEAR(std::hypot(handle.x - 150, handle.y - 150), 120, 1e-3);
        // Two path elements: a move to the centre, then a line to the handle's centre.
        auto line = wheel->handleLine()->path()->elements();
        ASSERT_EQ(line.size(), 2u);
        EXPECT_EQ(line[0].points[0], (CGPoint { 150, 150 }));
        EXPECT_NEAR(line[1].points[0].x, handle.x, 1e-9);
        EXPECT_NEAR(line[1].points[0].y, handle.y, 1e-9);
        EXPECT_EQ(wheel->handleView()->transform().d, 1) << "the handle shrinks back once let go";
    }
}

TEST_F(ChromaColorPickers, ADragSendsItsControlEventsInOrder)
{
    show();
    // From the default red handle at (270, 150) to the top: the midpoint nudge (210, 90) is about
    // 85 points away, past 12, so the drag makes exactly two moves.
    dragHandleTo({ 150, 30 });
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), UIControlEventTouchDown);
    EXPECT_EQ(count(UIControlEventTouchDown), 1u);
    // The first move begins the pan; the move to the end changes it: one value, one drag.
    EXPECT_EQ(count(UIControlEventTouchDragInside), 1u);
    EXPECT_EQ(count(UIControlEventValueChanged), 1u);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], UIControlEventTouchUpInside);
    EXPECT_EQ(events.back(), UIControlEventEditingDidEnd);

    // A touch on the handle that does not move: it grows while held and reports on lifting.
    events.clear();
    UIEventSynthesizer finger(window);
    // A touch that never moves still sends TouchDown, but no ValueChanged follows because the
    // colour stays the same.
    finger.touchDown(handleOnWindow());
    advance(0.2);
    // After 0.2 s the grow animation has ended, so the model transform already holds the full
    // touch scale on y.
    EXPECT_NEAR(wheel->handleView()->transform().d, ChromaColorPicker::handleTouchScale, 1e-9);
    finger.touchUp(handleOnWindow());
    advance(0.2);
    EXPECT_EQ(events, (std::vector<UIControlEvents> { UIControlEventTouchDown, UIControlEventTouchUpInside, UIControlEventEditingDidEnd }));
    EXPECT_EQ(wheel->handleView()->transform().d, 1);

    // A touch elsewhere on the wheel sends nothing.
    events.clear();
    // (60, 250) is about 134.5 points from the centre, inside the wheel but far from the handle at
    // the top, so no control event starts.
    finger.tap(onWindow({ 60, 250 }));
    EXPECT_TRUE(events.empty());
}

TEST_F(ChromaColorPickers, WithAShadeTheDragKeepsTheShadeOfTheNewHue)
{
    show();
    // Setting the value does not move the thumb; updateHandleLocation places it.
    wheel->shadeSlider()->setCurrentValue(-0.5);
    wheel->shadeSlider()->updateHandleLocation();
    dragHandleTo({ 150, 30 }); // 90°: yellow-green, half way to black
    // Hue 0.25 is (0.5, 1, 0); shade −0.5 halves each channel, giving (0.25, 0.5, 0).
    expectSameColor(wheel->currentColor(), UIColor::make(0.25, 0.5, 0, 1));
    // The slider's primary becomes the new full hue, while the wheel's own colour is that hue
    // shaded.
    expectSameColor(wheel->shadeSlider()->primaryColor(), UIColor::makeHSBA(0.25, 1, 1, 1));
    EXPECT_EQ(wheel->hexLabel()->text(), "#" + hexCode(*wheel->currentColor()));
}

TEST_F(ChromaColorPickers, AdjustingToAColourPlacesHandleAndShade)
{
    show();
    struct Case {
        const char* name;
        UIColorRef color;
        double angle;
        CGFloat shade;
        const char* hex;
    };
    // Expected hex codes truncate rather than round: 0.3 · 255 = 76.5 gives 4C (76), and the
    // purple's 0.375 · 255 ≈ 95.6 gives 5F. The last colour is not a blend of a full hue towards
    // black or white; its shade stays 0, yet the wheel's colour still matches it within one unit.
    const Case cases[] = {
        { "pure blue", UIColor::blue(), 4 * pi / 3, 0, "#0000FF" },
        { "a pastel", UIColor::makeHSBA(0.5, 0.4, 1, 1), pi, 0.6, "#99FFFF" },
        { "a dark shade", UIColor::makeHSBA(1.0 / 3, 1, 0.3, 1), 2 * pi / 3, -0.7, "#004C00" },
        { "neither", UIColor::makeHSBA(0.75, 0.5, 0.5, 1), 1.5 * pi, 0, "#5F3F7F" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wheel->adjustToColor(c.color);
        EXPECT_NEAR(wheel->currentAngle(), c.angle, 1e-5);
        // For the pastel, blending cyan's red channel 0 towards white by 0.6 gives 0.6; for the
        // dark green, full green darkened by 0.7 gives 0.3.
        EXPECT_NEAR(wheel->shadeSlider()->currentValue(), c.shade, 1e-9);
        expectSameColor(wheel->currentColor(), c.color);
        expectSameColor(wheel->addButton()->color(), c.color);
        expectSameColor(wheel->shadeSlider()->currentColor(), c.color);
        EXPECT_EQ(wheel->hexLabel()->text(), c.hex);
        // c.hex + 1 skips the '#', because hexCode gives bare digits.
        EXPECT_EQ(hexCode(*listener->changed.back()), c.hex + 1);
        CGPoint expected = wheel->positionOnWheelFromAngle(float(c.angle));
        EXPECT_NEAR(wheel->handleView()->center().x, expected.x, 1e-3);
        EXPECT_NEAR(wheel->handleView()->center().y, expected.y, 1e-3);
    }
}

TEST_F(ChromaColorPickers, TheGreyRingKeepsItsColourWhileDraggedAndGivesTheHueBack)
{
    // show(true) turns on grey support, which makes the toggle button visible.
    show(true);
    ASSERT_FALSE(wheel->colorToggleButton()->isHidden());
    dragHandleTo({ 210, 46 }); // about 60°
    auto hueBefore = wheel->currentColor();
    float angleBefore = wheel->currentAngle();
    // (210, 46) is 60 right of and 104 above the centre, so the angle is atan2(104, 60) ≈ 1.048,
    // about 60°.
    EXPECT_NEAR(angleBefore, std::atan2(104.0, 60.0), 1e-5);

    UIEventSynthesizer finger(window);
    finger.tap(wheel->colorToggleButton()->convertPointToView(wheel->colorToggleButton()->bounds().center(), nullptr));
    EXPECT_EQ(wheel->colorToggleButton()->colorState(), ColorModeToggleButton::ColorState::grayscale);
    // In grey mode the colour is mid grey 7F7F7F, whatever the angle.
    EXPECT_EQ(hexCode(*wheel->currentColor()), "7F7F7F");
    EXPECT_EQ(wheel->hexLabel()->text(), "#7F7F7F");
    EXPECT_EQ(hexCode(*wheel->handleView()->color()), "7F7F7F");
    EXPECT_TRUE(wheel->colorToggleButton()->isEnabled());
    // The button shows the hue gradient, the mode a second tap returns to, and hides the grey
    // gradient.
    EXPECT_TRUE(wheel->colorToggleButton()->grayColorGradientLayer()->isHidden());
    EXPECT_FALSE(wheel->colorToggleButton()->hueColorGradientLayer()->isHidden());

    dragHandleTo({ 150, 270 });
    EXPECT_NEAR(wheel->currentAngle(), 3 * pi / 2, 1e-5) << "the handle moves";
    EXPECT_EQ(hexCode(*wheel->currentColor()), "7F7F7F");
    EXPECT_EQ(wheel->hexLabel()->text(), "#7F7F7F");

    finger.tap(wheel->colorToggleButton()->convertPointToView(wheel->colorToggleButton()->bounds().center(), nullptr));
    EXPECT_EQ(wheel->colorToggleButton()->colorState(), ColorModeToggleButton::ColorState::hue);
    // Leaving grey mode restores the angle and hue from before grey mode, not the angle of the
    // handle's last drag.
    EXPECT_NEAR(wheel->currentAngle(), angleBefore, 1e-5);
    expectSameColor(wheel->currentColor(), hueBefore);
    EXPECT_EQ(wheel->hexLabel()->text(), "#" + hexCode(*hueBefore));
    CGPoint expected = wheel->positionOnWheelFromAngle(angleBefore);
    EXPECT_NEAR(wheel->handleView()->center().x, expected.x, 1e-3);
}

TEST_F(ChromaColorPickers, TheCentreButtonConfirmsTheColour)
{
    show();
    // (30, 150) is angle π, cyan.
    dragHandleTo({ 30, 150 });
    UIEventSynthesizer(window).tap(onWindow({ 150, 150 }));
    ASSERT_EQ(listener->chosen.size(), 1u);
    expectSameColor(listener->chosen[0], UIColor::cyan());
    advance(0.1);
    // The swell lives only in the presentation layer while animating; 0.1 s in, its x scale is
    // above 1.
    EXPECT_GT(wheel->addButton()->layer()->presentationLayer()->affineTransform().a, 1.0) << "it swells";
    advance(0.5);
    EXPECT_EQ(wheel->addButton()->transform().a, 1) << "and comes back";
    // The button's ring is 0.075 darker than its fill, matched exactly.
    EXPECT_TRUE(UIColorEqual(darkerColor(wheel->addButton()->color(), 0.075), UIColor::make(wheel->addButton()->circleLayer()->strokeColor())));
}

TEST_F(ChromaColorPickers, MovingTheHandleDoesNotDrawTheRingAgain)
{
    show();
    // The screenshot renders the window, which draws the ring into the wheel layer's contents.
    window->screenshot();
    auto ring = wheel->layer()->contents();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->width(), 600u) << "drawn at the screen's scale";
    dragHandleTo({ 150, 270 });
    window->screenshot();
    // The contents object stays the same after a drag, so the ring image is reused.
    EXPECT_EQ(wheel->layer()->contents(), ring);
    // A new size draws it again.
    wheel->setFrame({ 45, 200, 200, 200 });
    window->screenshot();
    EXPECT_NE(wheel->layer()->contents(), ring);
    EXPECT_EQ(wheel->radius(), 90) << "the wheel laid itself out for its new size";
}

// The ring's pixels: each angle shows its hue in the band, nothing inside or outside it.
TEST_F(ChromaColorPickers, TheRingShowsEveryHueCounterClockwiseFromRed)
{
    auto wheel = ChromaColorPicker::make({ 0, 0, 300, 300 });
    wheel->setPadding(10);
    wheel->setStroke(10);
    // Hiding every overlay leaves only the ring, so the sampled pixels come from the band alone.
    wheel->handleView()->setHidden(true);
    wheel->addButton()->setHidden(true);
    wheel->shadeSlider()->setHidden(true);
    wheel->hexLabel()->setHidden(true);
    wheel->handleLine()->setHidden(true);
    auto image = wheel->renderImage(2);
    ASSERT_EQ(image->width(), 600u);
    for (int degrees = 0; degrees < 360; degrees += 15) {
        SCOPED_TRACE(degrees);
        double a = degrees * pi / 180;
        // Scale 2 doubles wheel coordinates into pixel indices; radius 120 is the middle of the
        // band.
        auto pixel = image->pixelAt(std::size_t(2 * (150 + 120 * std::cos(a))), std::size_t(2 * (150 - 120 * std::sin(a))));
        auto expected = components(*UIColor::makeHSBA(a / (2 * pi), 1, 1, 1));
        // Tolerance 8, looser than elsewhere, since these are rendered pixels.
        EXPECT_NEAR(pixel.r, expected.red * 255, 8);
        EXPECT_NEAR(pixel.g, expected.green * 255, 8);
        EXPECT_NEAR(pixel.b, expected.blue * 255, 8);
        EXPECT_EQ(pixel.a, 255);
        // 105 and 135 lie 10 points inside and outside the 115–125 band, where the image must be
        // transparent.
        for (CGFloat off : { 105.0, 135.0 })
            EXPECT_EQ(image->pixelAt(std::size_t(2 * (150 + off * std::cos(a))), std::size_t(2 * (150 - off * std::sin(a)))).a, 0);
    }
}

TEST_F(ChromaColorPickers, TheShadeSliderShadesTheWheelsColour)
{
    show();
    dragHandleTo({ 30, 150 }); // cyan
    events.clear();
    const auto& slider = wheel->shadeSlider();
    // Thumb and track are converted to window coordinates for the synthesizer.
    CGPoint thumb = slider->convertPointToView(slider->handleView()->center(), nullptr);
    CGRect track = slider->convertRectToView(slider->trackLayer()->frame(), nullptr);
    // Half way to the left end: half way to black.
    UIEventSynthesizer(window).drag({ thumb, { (thumb.x + track.minX()) / 2, thumb.y } });
    EXPECT_NEAR(slider->currentValue(), -0.5, 0.01); // the mouse moves by whole points
    expectSameColor(wheel->currentColor(), UIColor::make(0, 0.5, 0.5, 1));
    expectSameColor(wheel->addButton()->color(), UIColor::make(0, 0.5, 0.5, 1));
    EXPECT_EQ(wheel->hexLabel()->text(), "#" + hexCode(*wheel->currentColor()));
    expectSameColor(listener->changed.back(), UIColor::make(0, 0.5, 0.5, 1));
    // One move gives one value change, and the drag ends with EditingDidEnd.
    EXPECT_EQ(count(UIControlEventValueChanged), 1u);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), UIControlEventEditingDidEnd);
}
