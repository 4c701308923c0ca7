/*
 * Drives the strip's screen inside a real window. A synthesized tap on the strip's button presents
 * a navigation controller whose top screen holds the full wheel. Synthesized drags then move the
 * wheel's handle, and time is advanced so presentation, dismissal and handle movement settle
 * before anything is read. The fixture counts the strip's value-change callbacks: Cancel must
 * leave both the count and the value alone, and Done must raise the count to one and hand back the
 * wheel's own colour object.
 */
#include "../Controls/ControlsFixture.h"

#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/ColorPicker/ColorPickerViewController.h"
#include "QuillhammerComponents/ColorPicker/FullColorPickerViewController.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

#include "UIKit/Application/UIEventSynthesizer.h"
#include "UIKit/Navigation/UIBarButtonItem.h"
#include "UIKit/Navigation/UINavigationController.h"

using namespace quillhammer;

namespace {

// The strip's screen as the window's root; its button presents the full wheel.
class ColorPickerScreens : public ControlsTest {
protected:
    // Lays the window out before any test runs, so the strip's button has a real frame when
    // openWheel taps its centre.
    void SetUp() override
    {
        ControlsTest::SetUp();
        window = makeWindow();
        screen = ColorPickerViewController::make();
        window->setRootViewController(screen);
        window->layoutIfNeeded();
        // The counter is the only record of reported changes; the Cancel/Done test reads it to
        // tell the two exits apart.
        screen->colorPickerView()->setValueDidChangeClosure([this] { ++changes; });
    }
    // Taps the button at its centre converted to window coordinates (a null target view means the
    // window), then waits a second for the presentation. It returns null when nothing, or
    // something other than a navigation controller, was presented, which is why callers
    // ASSERT_TRUE on the result. The extra layout gives the wheel its final frame before tests
    // measure it.
    std::shared_ptr<FullColorPickerViewController> openWheel()
    {
        const auto& button = screen->colorPickerView()->button();
        UIEventSynthesizer(window).tap(button->convertPointToView(button->bounds().center(), nullptr));
        advance(1);
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(screen->presentedViewController());
        if (!navigation)
            return nullptr;
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<FullColorPickerViewController>(navigation->topViewController());
    }
    // Drags from the handle's current centre, through the midpoint, to a target given in the
    // wheel's own coordinates, all converted to window points. On the 300-point wheel, {150, 270}
    // is straight below the centre, {270, 150} is to its right and {150, 30} is above it.
    void dragHandle(FullColorPickerViewController& full, CGPoint targetInWheel)
    {
        const auto& wheel = full.colorPicker();
        CGPoint start = wheel->convertPointToView(wheel->handleView()->center(), nullptr);
        CGPoint end = wheel->convertPointToView(targetInWheel, nullptr);
        UIEventSynthesizer(window).drag({ start, { (start.x + end.x) / 2, (start.y + end.y) / 2 }, end });
        advance(0.5);
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<ColorPickerViewController> screen;
    int changes = 0;
};

}

TEST_F(ColorPickerScreens, TheButtonPresentsTheWheelOnADarkScreenShowingItsCode)
{
    auto strip = screen->colorPickerView();
    // 43 is the length of the default swatch list, which the palette test also checks.
    EXPECT_EQ(strip->collectionView()->numberOfItemsInSection(0), 43);
    // The screen makes itself the strip's delegate; that link is what lets the button reach it.
    EXPECT_EQ(strip->delegate().get(), screen.get());
    auto full = openWheel();
    ASSERT_TRUE(full);
    EXPECT_TRUE(UIColorEqual(full->view()->backgroundColor(), ColorPalette::Dark()));
    EXPECT_EQ(full->titleLabel()->text(), "Drag your wheel to select your color");
    EXPECT_EQ(full->navigationItem()->leftBarButtonItem()->title(), "Cancel");
    EXPECT_EQ(full->navigationItem()->rightBarButtonItem()->title(), "Done");

    const auto& wheel = full->colorPicker();
    EXPECT_EQ(wheel->bounds().size, (CGSize { 300, 300 }));
    EXPECT_EQ(wheel->padding(), 10);
    EXPECT_EQ(wheel->stroke(), 10);
    // Every one of these wheel extras must stay hidden on this screen.
    for (bool hidden : { wheel->handleLine()->isHidden(), wheel->hexLabel()->isHidden(), wheel->addButton()->isHidden(),
             wheel->shadeSlider()->isHidden(), wheel->colorToggleButton()->isHidden() })
        EXPECT_TRUE(hidden);
    // The wheel starts at π: cyan, whose code the screen shows.
    EXPECT_NEAR(wheel->currentAngle(), 3.14159265, 1e-6);
    EXPECT_EQ(full->hexLabel()->text(), "#" + hexCode(*wheel->currentColor()));
    EXPECT_NEAR(components(*wheel->currentColor()).green, 1, 1 / 255.0);
    EXPECT_EQ(components(*wheel->currentColor()).red, 0);
    // Centred on the screen, laid out for its final frame.
    CGRect frame = wheel->convertRectToView(wheel->bounds(), nullptr);
    // 195 is half of the 390-point screen width that the strip tests also use.
    EXPECT_NEAR(frame.midX(), 195, 0.5);
    EXPECT_EQ(wheel->radius(), 135);

    // The code follows the handle; pure blue shows 0000FF.
    dragHandle(*full, { 150, 270 });
    EXPECT_EQ(full->hexLabel()->text(), "#" + hexCode(*wheel->currentColor()));
    // The drag must have moved the colour away from the starting cyan, not just refreshed the
    // label.
    EXPECT_NE(full->hexLabel()->text(), "#" + hexCode(*UIColor::cyan()));
    // A colour set in code must update the label as well, not only a drag.
    wheel->adjustToColor(UIColor::blue());
    EXPECT_EQ(full->hexLabel()->text(), "#0000FF");
}

// The first round drags and then cancels; the second drags to the top of the wheel and presses
// Done.
TEST_F(ColorPickerScreens, CancelLeavesTheStripAloneAndDoneHandsTheColourBack)
{
    auto full = openWheel();
    ASSERT_TRUE(full);
    dragHandle(*full, { 270, 150 });
    full->navigationItem()->leftBarButtonItem()->performAction();
    advance(1);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(changes, 0);
    // The value is still the first swatch, which the strip reads until something is picked.
    EXPECT_TRUE(UIColorEqual(std::get<UIColorRef>(screen->colorPickerView()->value()), ColorPalette::FaluRed()));

    full = openWheel();
    ASSERT_TRUE(full);
    dragHandle(*full, { 150, 30 });
    auto chosen = full->colorPicker()->currentColor();
    full->navigationItem()->rightBarButtonItem()->performAction();
    advance(1);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(changes, 1);
    // EXPECT_EQ compares references, so the strip holds the very colour object the wheel produced.
    EXPECT_EQ(std::get<UIColorRef>(screen->colorPickerView()->value()), chosen);
    // Yellow-green, at 90° on the wheel.
    EXPECT_NEAR(hue(*chosen), 0.25, 0.005);
}
