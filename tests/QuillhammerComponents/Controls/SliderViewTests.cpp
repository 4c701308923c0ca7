/*
 * Tests a slider view whose value is a ControlValue variant that it clamps to 0 to 1. Values
 * written in code are stored without calling the change closure. Dragging the thumb with a
 * synthesized finger calls the closure once per effective move.
 */
#include "ControlsFixture.h"

#include "QuillhammerComponents/Slider/SliderView.h"

#include "UIKit/Application/UIEventSynthesizer.h"

using namespace quillhammer;

namespace {

class SliderViews : public ControlsTest { };

// Reads the CGFloat alternative. Any other alternative would make std::get throw.
CGFloat number(const ControlValue& value) { return std::get<CGFloat>(value); }

}

TEST_F(SliderViews, WrittenValuesAreClampedAndCallNoClosure)
{
    auto view = SliderView::make({ 0, 0, 300, 40 });
    int changes = 0;
    view->setValueDidChangeClosure([&] { ++changes; });
    EXPECT_EQ(number(view->value()), 0);
    view->setValue(CGFloat(0.25));
    EXPECT_EQ(number(view->value()), 0.25);
    view->setValue(CGFloat(1.7));
    EXPECT_EQ(number(view->value()), 1);
    // Values that are not numbers are ignored, leaving 1 in place.
    view->setValue(UIColor::red());
    view->setValue(std::monostate {});
    EXPECT_EQ(number(view->value()), 1);
    EXPECT_EQ(changes, 0);
    view->layoutIfNeeded();
    // The inner slider is inset 32 points on each side: 300 − 64 = 236.
    EXPECT_EQ(view->slider()->frame(), (CGRect { 32, 0, 236, 40 }));
}

TEST_F(SliderViews, DraggingTheThumbReportsEveryChange)
{
    auto window = makeWindow();
    auto view = SliderView::make({ 0, 100, 300, 40 });
    window->addSubview(view);
    window->layoutIfNeeded();
    std::vector<CGFloat> seen;
    view->setValueDidChangeClosure([&] { seen.push_back(number(view->value())); });
    // The thumb starts at value 0, so its centre is where the drag begins.
    CGRect thumb = view->slider()->thumbRectForBounds(view->slider()->bounds(), view->slider()->trackRectForBounds(view->slider()->bounds()), 0);
    CGPoint start = view->slider()->convertPointToView(thumb.center(), nullptr);
    UIEventSynthesizer finger(window);
    finger.drag({ start, { start.x + 52, start.y }, { start.x + 104, start.y }, { start.x + 300, start.y } });
    ASSERT_EQ(seen.size(), 3u);
    // The thumb travels 236 − 28 = 208 points, so 52 points is a quarter.
    EXPECT_NEAR(seen[0], 52.0 / (236 - 28), 1e-6);
    EXPECT_NEAR(seen[1], 104.0 / (236 - 28), 1e-6);
    // The last move, far past the end, clamps to 1, and each of the three moves reports one
    // change.
    EXPECT_EQ(seen[2], 1);
}
