/*
 * Tests the two-handle range control in a real window, driving it with synthesized touches. Handle
 * centres run from 12 to 212, so a value v maps to 12 + v · 200 / (upper − lower bound). A finger
 * position maps back to a truncated value. With the default model, the bounds are labelled 1 and
 * 1400, and 500 to 1000 is selected. The selected bar, labels and handle highlights are read back
 * after each step.
 */
#include "ControlsFixture.h"

#include "UIKit/Application/UIEventSynthesizer.h"

#include "QuillhammerComponents/UI/Controls/RangeControl.h"

using namespace quillhammer;

namespace {

// The control 224 points wide (W − K = 200) at (20, 100) of a window.
class RangeControlTest : public ControlsTest {
protected:
    // The base SetUp must come first, since it installs the manual clock and the headless video
    // driver before a window is made.
    void SetUp() override
    {
        ControlsTest::SetUp();
        window = makeWindow();
        control = RangeControl::make();
        control->setFrame({ 20, 100, 224, 44 });
        window->addSubview(control);
        window->layoutIfNeeded();
    }
    // A point of the control's coordinates, in the window's.
    CGPoint at(CGFloat x, CGFloat y = 22) const { return { 20 + x, 100 + y }; }
    CGFloat leftCentre() const { return control->leftHandleView()->center().x; }
    CGFloat rightCentre() const { return control->rightHandleView()->center().x; }
    RangeControl::ClosedRange selected() const { return control->viewModel().selectedRange; }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<RangeControl> control;
};

}

TEST_F(RangeControlTest, FirstLayoutPlacesHandlesAndLabels)
{
    EXPECT_EQ(control->intrinsicContentSize(), (CGSize { 200, 44 }));
    EXPECT_EQ(leftCentre(), 83); // 12 + 500 · 200 / 1399 = 83.48
    EXPECT_EQ(rightCentre(), 155); // 12 + 1000 · 200 / 1399 = 154.96
    EXPECT_EQ(control->backgroundView()->frame(), (CGRect { 0, 10, 224, 24 }));
    EXPECT_EQ(control->backgroundView()->layer()->cornerRadius(), 12);
    // The selected bar runs from the left centre minus half a handle to the right centre plus half
    // a handle: 83 − 12 = 71 and 155 + 12 − 71 = 96.
    EXPECT_EQ(control->selectedView()->frame(), (CGRect { 71, 10, 96, 24 }));
    EXPECT_EQ(control->leftHandleView()->dotView()->frame(), (CGRect { 6, 6, 12, 12 }));
    EXPECT_EQ(control->leftHandleView()->dotView()->layer()->cornerRadius(), 6);
    EXPECT_EQ(control->minValueLabel()->text(), "1");
    EXPECT_EQ(control->maxValueLabel()->text(), "1400");
    EXPECT_EQ(control->leftValueLabel()->text(), "500");
    EXPECT_EQ(control->rightValueLabel()->text(), "1000");
    EXPECT_EQ(control->minValueLabel()->frame().minX(), 8);
    // The value labels sit directly on top of the 10-point-high background bar.
    EXPECT_EQ(control->leftValueLabel()->frame().maxY(), 10);
    EXPECT_NEAR(control->leftValueLabel()->center().x, 83, 0.5);
}

TEST_F(RangeControlTest, HandlesClampAtTheEndsAndNeverCross)
{
    UIEventSynthesizer finger(window);
    finger.drag({ at(83), at(40), at(-30) });
    EXPECT_EQ(selected().lowerBound, 0) << "the far left stands for 0, not the lower bound";
    EXPECT_EQ(control->minValueLabel()->text(), "1");
    // 12 is half a handle, so the handle's edge stays at the control's edge.
    EXPECT_EQ(leftCentre(), 12);

    finger.drag({ at(155), at(400) });
    EXPECT_EQ(selected().upperBound, 1399);
    // The far right gives 1399, and the centre stops half a handle from the right edge, at 224 −
    // 12.
    EXPECT_EQ(rightCentre(), 212);

    // The left handle stops one handle short of the right one, and the right one likewise.
    finger.drag({ at(12), at(150), at(300) });
    EXPECT_EQ(leftCentre(), 212 - 24);
    EXPECT_EQ(selected().lowerBound, 1231); // 1399 · 176 / 200, truncated
    finger.drag({ at(212), at(100), at(0) });
    EXPECT_EQ(rightCentre(), 188 + 24);
    EXPECT_LE(selected().lowerBound, selected().upperBound);
    EXPECT_EQ(control->leftValueLabel()->text(), std::to_string(selected().lowerBound));
    EXPECT_EQ(control->rightValueLabel()->text(), std::to_string(selected().upperBound));
    // Close handles: the value labels keep 10 points apart, their centring gives way.
    window->layoutIfNeeded();
    EXPECT_GE(control->rightValueLabel()->frame().minX(), control->leftValueLabel()->frame().maxX() + 10 - 0.5);
}

TEST_F(RangeControlTest, SmallLeftMovesAreIgnoredButEveryRightMoveCounts)
{
    UIEventSynthesizer finger(window);
    finger.touchDown(at(83));
    EXPECT_TRUE(control->leftHandleView()->isHighlighted());
    finger.touchMove(at(84));
    // Only the left handle has a dead zone: 1 point is ignored, but 2 points move it.
    EXPECT_EQ(selected().lowerBound, 500) << "a move of 1 point";
    finger.touchMove(at(85));
    EXPECT_EQ(selected().lowerBound, 510) << "1399 · 73 / 200, truncated";
    finger.touchUp(at(85));
    EXPECT_FALSE(control->leftHandleView()->isHighlighted());

    finger.touchDown(at(155));
    EXPECT_TRUE(control->rightHandleView()->isHighlighted());
    finger.touchMove(at(156));
    // The right handle responds to a single point: 1399 · (156 − 12) / 200 = 1007.28, truncated,
    // and at 157 it is 1399 · 145 / 200 = 1014.27, truncated.
    EXPECT_EQ(selected().upperBound, 1007);
    finger.touchMove(at(157));
    EXPECT_EQ(selected().upperBound, 1014);
    // Losing focus ends the drag without a touch up. It clears the highlight but keeps the value
    // reached.
    finger.loseFocus();
    EXPECT_FALSE(control->rightHandleView()->isHighlighted());
    EXPECT_EQ(selected().upperBound, 1014) << "values stay where the finger left them";
}

TEST_F(RangeControlTest, FingersGrabWithinTenPointsAboveAndBelowAHandle)
{
    struct Case {
        const char* name;
        CGPoint point;
        bool grabsLeft;
        bool grabsRight;
    };
    // The bar runs from y 10 to 34. y 2 is 8 points above it and y −2 is 12 points above. y 42 is
    // 8 points below.
    const Case cases[] = {
        { "on the left handle", at(83), true, false },
        { "8 points above the bar", at(83, 2), true, false },
        { "12 points above the bar", at(83, -2), false, false },
        { "below the right handle", at(160, 42), false, true },
        { "between the handles", at(120), false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIEventSynthesizer finger(window);
        finger.touchDown(c.point);
        EXPECT_EQ(control->leftHandleView()->isHighlighted(), c.grabsLeft);
        EXPECT_EQ(control->rightHandleView()->isHighlighted(), c.grabsRight);
        finger.touchUp(c.point);
    }
}

TEST_F(RangeControlTest, ANewModelShowsAtOnce)
{
    control->setViewModel({ { 0, 100 }, { 25, 75 }, 5 });
    // With bounds 0 to 100: 12 + 25 · 200 / 100 = 62 and 12 + 75 · 2 = 162.
    EXPECT_EQ(leftCentre(), 62);
    EXPECT_EQ(rightCentre(), 162);
    EXPECT_EQ(control->maxValueLabel()->text(), "100");
    control->setViewModel({ { 7, 7 }, { 7, 7 }, 1 }); // an empty bound range must not divide by zero
    // When lower and upper bounds are equal, the handle goes to the start of the track.
    EXPECT_EQ(leftCentre(), 12);
}
