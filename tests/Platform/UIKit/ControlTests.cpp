/*
 * Drives UIControl, UIButton and UISlider through the window fixture's synthesizer and clock. It
 * checks which control events each touch path fires, how highlight follows the finger, how button
 * content resolves per state and is laid out inside its insets, and how slider values follow
 * drags, clamp to the range and animate. ControlTest registers one target per entry of eventNames,
 * and each target appends its short name to events, so assertions compare event sequences as
 * strings. SliderTest gives a 228-point slider the range 0–200, so thumb positions map one point
 * to one unit.
 */
#include "WindowFixture.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Gestures/UITapGestureRecognizer.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

#include <map>

namespace {

// Maps each control event bit to the short name its handler logs; SetUp registers one target per
// entry.
const std::map<unsigned, std::string> eventNames {
    { UIControlEventTouchDown, "down" },
    { UIControlEventTouchDownRepeat, "downRepeat" },
    { UIControlEventTouchDragInside, "dragInside" },
    { UIControlEventTouchDragOutside, "dragOutside" },
    { UIControlEventTouchDragEnter, "dragEnter" },
    { UIControlEventTouchDragExit, "dragExit" },
    { UIControlEventTouchUpInside, "upInside" },
    { UIControlEventTouchUpOutside, "upOutside" },
    { UIControlEventTouchCancel, "cancel" },
    { UIControlEventValueChanged, "valueChanged" },
};

class ControlTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        control = add(UIControl::make(), { 100, 100, 100, 50 });
        for (auto& [event, name] : eventNames) {
            // The init-capture copies the bound name into the lambda so each handler logs its own
            // event. The cast turns the map's unsigned key back into the event type addTarget
            // takes.
            control->addTarget([this, name = name](UIControl&, UIEvent*) { events.push_back(name); }, static_cast<UIControlEvents>(event));
        }
    }

    std::shared_ptr<UIControl> control;
    std::vector<std::string> events;
};

// Bounds are (100, 100)–(200, 150); the tracking area reaches 70 points further.
TEST_F(ControlTest, TouchesBecomeTheControlEventsOfThePlatform)
{
    struct Case {
        const char* name;
        std::vector<CGPoint> path;
        std::vector<std::string> expected;
    };
    // The right edge is at x 200 and the margin reaches 270, so a release at 260 still counts as
    // inside and 275 counts as outside. Going out to y 300 is 150 points below the bottom edge,
    // well past the margin.
    const Case cases[] = {
        { "tap", { { 150, 125 } }, { "down", "upInside" } },
        { "move inside", { { 150, 125 }, { 160, 130 } }, { "down", "dragInside", "upInside" } },
        { "released within the margin", { { 150, 125 }, { 260, 125 } }, { "down", "dragInside", "upInside" } },
        { "released beyond the margin", { { 150, 125 }, { 275, 125 } }, { "down", "dragOutside+dragExit", "upOutside" } },
        { "out and back", { { 150, 125 }, { 150, 300 }, { 150, 125 } },
            { "down", "dragOutside+dragExit", "dragInside+dragEnter", "upInside" } },
    };
    for (const auto& c : cases) {
        events.clear();
        synthesizer->drag(c.path);
        // Entering and leaving come with the drag event of the same move.
        std::vector<std::string> joined;
        for (auto& name : events) {
            // A dragExit or dragEnter is merged into the entry before it only when one exists, so
            // a leading one would stay on its own.
            bool continuesCall = !joined.empty() && (name == "dragExit" || name == "dragEnter");
            if (continuesCall)
                joined.back() += "+" + name;
            else
                joined.push_back(name);
        }
        EXPECT_EQ(joined, c.expected) << c.name;
        EXPECT_FALSE(control->isHighlighted()) << c.name;
        // Each case's touch down then starts a second after the previous release, rather than
        // close enough to count as a repeated tap.
        clock->advance(1);
    }
}

TEST_F(ControlTest, HighlightFollowsTheFingerInsideTheTrackingArea)
{
    synthesizer->touchDown({ 150, 125 });
    EXPECT_TRUE(control->isHighlighted());
    EXPECT_TRUE(control->isTracking());
    // y 400 is 250 points below the bottom edge, beyond the 70-point margin, so the highlight goes
    // off; y 140 is inside the bounds and turns it back on.
    synthesizer->touchMove({ 150, 400 });
    EXPECT_FALSE(control->isHighlighted());
    synthesizer->touchMove({ 150, 140 });
    EXPECT_TRUE(control->isHighlighted());
    synthesizer->touchUp({ 150, 140 });
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_EQ(control->state(), UIControlStateNormal);
}

TEST_F(ControlTest, LostFocusCancelsTheTouchAndADisabledControlSendsNothing)
{
    synthesizer->touchDown({ 150, 125 });
    // Losing focus mid-touch sends cancel, and the later touch up then adds neither upInside nor
    // upOutside.
    synthesizer->loseFocus();
    synthesizer->touchUp({ 150, 125 });
    EXPECT_EQ(events, (std::vector<std::string> { "down", "cancel" }));

    events.clear();
    control->setEnabled(false);
    // A disabled control logs no event at all for a full tap and reports the Disabled state.
    synthesizer->tap({ 150, 125 });
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(control->state(), UIControlStateDisabled);
}

TEST_F(ControlTest, SecondTapOfADoubleTapRepeatsTheTouchDown)
{
    synthesizer->tap({ 150, 125 });
    // The second tap lands 2 points right and 1 point down of the first, right after it, so its
    // touch down fires both down and downRepeat.
    synthesizer->tap({ 152, 126 });
    EXPECT_EQ(events, (std::vector<std::string> { "down", "upInside", "down", "downRepeat", "upInside" }));
}

TEST_F(ControlTest, ActionsOfAGoneTargetAreSkippedAndRemovedTargetsStopHearing)
{
    struct Target {
        int taps { 0 };
        void tapped(UIControl&) { ++taps; }
    };
    auto kept = std::make_shared<Target>();
    auto dropped = std::make_shared<Target>();
    // The control does not keep its targets alive: once dropped is reset the weak watch expires,
    // and the tap still reaches kept without touching the gone target.
    control->addTarget(kept, &Target::tapped, UIControlEventTouchUpInside);
    control->addTarget(dropped, &Target::tapped, UIControlEventTouchUpInside);
    std::weak_ptr<Target> watch = dropped;
    dropped.reset();
    synthesizer->tap({ 150, 125 });
    EXPECT_EQ(kept->taps, 1);
    EXPECT_TRUE(watch.expired());

    // Removing kept for this event stops delivery, so the second tap leaves its count at 1.
    control->removeTarget(kept, UIControlEventTouchUpInside);
    synthesizer->tap({ 150, 125 });
    EXPECT_EQ(kept->taps, 1);
}

TEST_F(ControlTest, ATapOnAControlIsTheControlsNotItsParentsTapRecognizer)
{
    int recognized = 0;
    auto tap = UITapGestureRecognizer::make([&](UIGestureRecognizer&) { ++recognized; });
    // The recognizer sits on the window: a tap on the control goes only to the control's targets,
    // and a tap at (300, 500), away from the control, is recognized.
    window->addGestureRecognizer(tap);
    synthesizer->tap({ 150, 125 });
    EXPECT_EQ(recognized, 0);
    EXPECT_EQ(events, (std::vector<std::string> { "down", "upInside" }));
    synthesizer->tap({ 300, 500 });
    EXPECT_EQ(recognized, 1);
}

TEST_F(WindowFixture, ButtonContentFollowsTheStateAndFallsBackToNormal)
{
    // Only a Normal title, a Selected title and a Highlighted title colour are set. The table pins
    // which value wins in each mixed state. For example, highlighted and selected together show
    // the Selected title in white, not the highlighted red, and disabled falls back to Normal.
    auto button = add(UIButton::make(UIButtonType::Custom), { 50, 50, 200, 60 });
    button->setTitle("Normal", UIControlStateNormal);
    button->setTitle("Selected", UIControlStateSelected);
    button->setTitleColor(UIColor::red(), UIControlStateHighlighted);
    struct Case {
        bool highlighted, selected, enabled;
        const char* title;
        UIColorRef color;
    };
    const Case cases[] = {
        { false, false, true, "Normal", UIColor::white() },
        { true, false, true, "Normal", UIColor::red() },
        { false, true, true, "Selected", UIColor::white() },
        { true, true, true, "Selected", UIColor::white() },
        { false, false, false, "Normal", UIColor::white() },
    };
    for (const auto& c : cases) {
        button->setEnabled(c.enabled);
        button->setSelected(c.selected);
        // Enabled, selected and highlighted are all set on every pass, so no row inherits state
        // from the row before.
        button->setHighlighted(c.highlighted);
        EXPECT_EQ(button->currentTitle(), c.title);
        EXPECT_EQ(button->titleLabel()->text(), c.title);
        EXPECT_TRUE(UIColorEqual(button->titleLabel()->textColor(), c.color)) << c.title << c.highlighted;
    }
}

TEST_F(WindowFixture, ButtonPlacesImageAndTitleInsideItsInsets)
{
    auto button = add(UIButton::make(UIButtonType::System), { 0, 0, 300, 100 });
    // A 40×40 pixel image at scale 2 is 20×20 points. That gives the 20 in the expected width
    // (image plus title plus 40 points of side insets) and the 20 in the height (tallest of image
    // and title plus 10 top and 10 bottom).
    auto image = UIImage::make(CGImage::make(40, 40), 2);
    button->setImage(image, UIControlStateNormal);
    button->setTitle("Go", UIControlStateNormal);
    button->setContentEdgeInsets({ 10, 20, 10, 20 });
    CGSize title = button->titleLabel()->intrinsicContentSize();
    CGSize size = button->intrinsicContentSize();
    EXPECT_DOUBLE_EQ(size.width, 20 + title.width + 40);
    EXPECT_DOUBLE_EQ(size.height, std::max<CGFloat>(20, title.height) + 20);

    button->setImageEdgeInsets({ 0, 0, 0, 8 });
    button->setTitleEdgeInsets({ 0, 8, 0, 0 });
    button->layoutIfNeeded();
    CGRect imageFrame = button->imageView()->frame();
    CGRect titleFrame = button->titleLabel()->frame();
    // The content area is 260 wide (300 less 20 on each side), and the 20-point image and the
    // title are centred in it as one group. As the expectations show, each 8-point edge inset
    // moves its element 4 points away from the other.
    CGFloat groupStart = 20 + (260 - 20 - title.width) / 2;
    EXPECT_DOUBLE_EQ(imageFrame.minX(), groupStart - 4);
    EXPECT_DOUBLE_EQ(titleFrame.minX(), groupStart + 20 + 4);
    // Insets of 10 above and below are equal, so both image and title centre on half of the
    // 100-point height.
    EXPECT_DOUBLE_EQ(imageFrame.midY(), 50);
    EXPECT_DOUBLE_EQ(titleFrame.midY(), 50);
}

TEST_F(WindowFixture, ButtonMadeInASubclassConstructorShowsItsImage)
{
    struct IconLike : UIButton {
        IconLike()
            : UIButton(CGRect { 0, 0, 44, 44 })
        {
            // The image is set inside the subclass constructor, before the button is held by any
            // shared_ptr. The image view must still exist, be visible and be centred: (44 − 20) /
            // 2 = 12.
            setImage(UIImage::make(CGImage::make(20, 20)), UIControlStateNormal);
        }
    };
    auto button = add(std::make_shared<IconLike>(), { 10, 10, 44, 44 });
    window->layoutIfNeeded();
    ASSERT_NE(button->imageView(), nullptr);
    EXPECT_FALSE(button->imageView()->isHidden());
    EXPECT_EQ(button->imageView()->frame(), (CGRect { 12, 12, 20, 20 }));
}

class SliderTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        slider = add(UISlider::make(), { 20, 100, 228, 31 });
        slider->setMaximumValue(200);
        slider->setValue(50);
        // Each ValueChanged handler records the value at that moment, so changes lists every
        // reported value in order.
        slider->addTarget([this](UIControl&, UIEvent*) { changes.push_back(slider->value()); }, UIControlEventValueChanged);
        window->layoutIfNeeded();
    }
    // The thumb's travel is 200 points (228 less the 28-point thumb), so one point is one unit.
    CGPoint thumbCentre() const { return { 20 + slider->value() + 14, 115 }; }

    std::shared_ptr<UISlider> slider;
    std::vector<float> changes;
};

TEST_F(SliderTest, DraggingTheThumbMovesTheValueAndSendsEveryChange)
{
    CGPoint start = thumbCentre();
    // Starting from 50, the moves give +30 → 80 and +80 → 130; the 20-point vertical drift is
    // ignored. The +400 move is clamped to the maximum of 200, and each move reports once.
    synthesizer->drag({ start, { start.x + 30, start.y }, { start.x + 80, start.y + 20 }, { start.x + 400, start.y } });
    EXPECT_EQ(changes, (std::vector<float> { 80, 130, 200 }));
    EXPECT_FLOAT_EQ(slider->value(), 200);
}

TEST_F(SliderTest, ANonContinuousSliderReportsOnceAndTheTrackOffTheThumbDoesNothing)
{
    slider->setContinuous(false);
    CGPoint start = thumbCentre();
    // The drag passes through 30 to 10, but a non-continuous slider reports only the final 10.
    synthesizer->drag({ start, { start.x - 20, start.y }, { start.x - 40, start.y } });
    EXPECT_EQ(changes, (std::vector<float> { 10 }));

    changes.clear();
    // The thumb's centre is now at 20 + 10 + 14 = 44, so x 200 is on the track away from the
    // thumb, and a drag starting there leaves the value alone.
    synthesizer->drag({ { 200, 115 }, { 230, 115 } });
    EXPECT_TRUE(changes.empty());
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

TEST_F(SliderTest, AnAnimatedValueMovesTheThumbOnTheClock)
{
    // After one frame the thumb shows at 64 in the slider's own coordinates: value 50 plus the
    // 14-point half thumb. The same sum gives 164 for value 150.
    synthesizer->wait(1.0 / 60);
    auto thumb = slider->layer()->sublayers().back();
    auto shownCentre = [&] { return thumb->presentationLayer()->position().x; };
    ASSERT_DOUBLE_EQ(shownCentre(), 64);
    // An animated set changes value() at once and sends no ValueChanged; only the shown thumb
    // moves over valueAnimationDuration.
    slider->setValue(150, true);
    EXPECT_FLOAT_EQ(slider->value(), 150);
    EXPECT_TRUE(changes.empty());
    clock->advance(UISlider::valueAnimationDuration / 2);
    EXPECT_GT(shownCentre(), 70);
    EXPECT_LT(shownCentre(), 158);
    synthesizer->wait(UISlider::valueAnimationDuration);
    EXPECT_DOUBLE_EQ(shownCentre(), 164);

    // Dragging afterwards moves the thumb at once again.
    synthesizer->drag({ thumbCentre(), { thumbCentre().x - 100, 115 } });
    EXPECT_DOUBLE_EQ(shownCentre(), 64);
}

TEST_F(SliderTest, ValuesStayInsideTheRange)
{
    // Each pair is a value to set and the value expected after clamping to 0–200.
    const std::pair<float, float> cases[] = { { -5, 0 }, { 250, 200 }, { 120, 120 } };
    for (auto [set, expected] : cases) {
        slider->setValue(set);
        EXPECT_FLOAT_EQ(slider->value(), expected);
    }
    // Lowering the maximum below the current 120 clamps the value to 100 without sending
    // ValueChanged.
    slider->setMaximumValue(100);
    EXPECT_FLOAT_EQ(slider->value(), 100);
    EXPECT_TRUE(changes.empty());
}

}
