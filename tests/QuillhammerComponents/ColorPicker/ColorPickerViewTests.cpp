/*
 * Tests the swatch strip by itself: a collection view of colour cells, plus a button that appears
 * only while a delegate is set. Tests place the strip in a window and touch it with synthesized
 * events. They then check the value, the single selection highlight, the centring scroll, the
 * single change report per pick, and that values written in code report nothing and move nothing.
 * The last test checks one cell's round swatch geometry and border widths on its own.
 */
#include "../Controls/ControlsFixture.h"

#include "QuillhammerComponents/ColorPicker/ColorCollectionViewCell.h"
#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/ColorPicker/ColorPickerView.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

#include "UIKit/Application/UIEventSynthesizer.h"

using namespace quillhammer;

namespace {

class ColorPickerViews : public ControlsTest {
protected:
    // The strip in a window, 60 points high, below the top of the screen.
    std::shared_ptr<ColorPickerView> showStrip()
    {
        window = makeWindow();
        auto view = ColorPickerView::make(CGRect { 0, 100, 390, 60 });
        window->addSubview(view);
        window->layoutIfNeeded();
        return view;
    }
    // Where item `item` is on the window, as it is shown now.
    CGPoint itemCenter(const ColorPickerView& view, long item)
    {
        auto attributes = view.collectionView()->layoutAttributesForItemAtIndexPath(NSIndexPath::forItem(item, 0));
        return view.collectionView()->convertPointToView(attributes->frame.center(), nullptr);
    }

    std::shared_ptr<UIWindow> window;
};

// std::get throws when the value holds something other than a colour, so a wrong variant fails the
// test loudly.
UIColorRef colorOf(const ControlValue& value) { return std::get<UIColorRef>(value); }

// Records each button it is handed, so a test can check both the number of calls and the exact
// button.
class ButtonListener : public ColorPickerViewDelegate {
public:
    void colorPickerViewDidTapButton(UIButton& button) override { tapped.push_back(&button); }
    std::vector<UIButton*> tapped;
};

}

TEST_F(ColorPickerViews, ShowsTheDefaultSwatchesAndReadsTheFirstUntilPicked)
{
    auto view = showStrip();
    EXPECT_EQ(view->collectionView()->numberOfItemsInSection(0), 43);
    EXPECT_TRUE(UIColorEqual(colorOf(view->value()), ColorPalette::FaluRed()));
    struct Case {
        long item;
        UIColorRef color;
    };
    // The first three defaults are the palette's first swatch, then black, then white.
    for (const auto& c : { Case { 0, ColorPalette::FaluRed() }, Case { 1, UIColor::black() }, Case { 2, UIColor::white() } }) {
        auto cell = std::dynamic_pointer_cast<ColorCollectionViewCell>(view->collectionView()->cellForItemAtIndexPath(NSIndexPath::forItem(c.item, 0)));
        ASSERT_TRUE(cell) << c.item;
        EXPECT_TRUE(UIColorEqual(cell->color(), c.color)) << c.item;
        EXPECT_TRUE(UIColorEqual(cell->colorView()->backgroundColor(), c.color)) << c.item;
        // Items are 50 wide and as high as the strip, after a 15-point inset.
        EXPECT_EQ(cell->frame(), (CGRect { c.item * 60.0, 0, 50, 60 })) << c.item;
    }
    // No delegate: the button that would ask it for a fuller picker is not shown.
    EXPECT_EQ(view->button()->superview(), nullptr);
}

TEST_F(ColorPickerViews, TappingTheTenthSwatchPicksItCentresItAndReportsOnce)
{
    auto view = showStrip();
    int changes = 0;
    view->setValueDidChangeClosure([&] { ++changes; });
    UIEventSynthesizer finger(window);
    // The tenth swatch lies beyond the right edge: bring it into view with a slow drag first.
    finger.drag({ { 350, 130 }, { 300, 130 }, { 250, 130 }, { 200, 130 }, { 150, 130 }, { 100, 130 } }, 3);
    // Waits for the flick to stop, so item positions are final before the tap is aimed.
    while (view->collectionView()->isDecelerating())
        advance(0.5);
    EXPECT_EQ(changes, 0) << "scrolling picks nothing";
    // The centre must be at least half an item (25 of 50 points) inside the right edge, so the
    // whole swatch is on screen where the tap lands.
    ASSERT_LT(itemCenter(*view, 9).x, 390 - 25);
    finger.tap(itemCenter(*view, 9));
    EXPECT_EQ(changes, 1);
    // Index 9 is the tenth swatch, the same A45701 that the palette test finds at position 9.
    EXPECT_EQ(hexCode(*colorOf(view->value())), "A45701");
    EXPECT_TRUE(UIColorEqual(colorOf(view->value()), ColorPalette::Tenne()));
    // Gives the centring scroll time to finish before the offset is read.
    advance(1);
    // Centred: the item's middle (9 × 60 + 25 = 565 in content) at the strip's middle.
    EXPECT_DOUBLE_EQ(view->collectionView()->contentOffset().x, 565 - 195.0);
    auto cell = std::dynamic_pointer_cast<ColorCollectionViewCell>(view->collectionView()->cellForItemAtIndexPath(NSIndexPath::forItem(9, 0)));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isSelected());
    // The selected cell carries the thick border; the next tap must return it to the normal width.
    EXPECT_EQ(cell->colorView()->layer()->borderWidth(), ColorCollectionViewCell::selectedBorderWidth);

    // Another swatch moves the highlight.
    finger.tap(itemCenter(*view, 8));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(UIColorEqual(colorOf(view->value()), ColorPalette::BrandyPunch()));
    // The same cell object loses both its selection and its thick border.
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(cell->colorView()->layer()->borderWidth(), ColorCollectionViewCell::borderWidth);
}

TEST_F(ColorPickerViews, WrittenValuesChangeOnlyTheValue)
{
    auto view = showStrip();
    int changes = 0;
    view->setValueDidChangeClosure([&] { ++changes; });
    CGPoint offset = view->collectionView()->contentOffset();
    // A half-transparent blue matches no swatch, so nothing may become selected for it.
    auto blue = UIColor::make(0, 0, 1, 0.5);
    view->setValue(blue);
    EXPECT_EQ(colorOf(view->value()), blue);
    // A number, an empty value and a null colour are all ignored; the last real colour stays in
    // place.
    for (const ControlValue& ignored : { ControlValue { CGFloat(0.4) }, ControlValue { std::monostate {} }, ControlValue { UIColorRef() } })
        view->setValue(ignored);
    EXPECT_EQ(colorOf(view->value()), blue);
    // Even after a reload and a second of time, no callback has fired, no item is selected and the
    // scroll position has not moved.
    view->reload();
    advance(1);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(view->collectionView()->indexPathsForSelectedItems().empty());
    EXPECT_EQ(view->collectionView()->contentOffset(), offset);
}

TEST_F(ColorPickerViews, AGivenListIsShownInOrder)
{
    // A list given to make replaces the default swatches, and its first entry becomes the initial
    // value.
    auto view = ColorPickerView::make(std::vector<UIColorRef> { ColorPalette::Gold(), ColorPalette::Navy() });
    view->setFrame({ 0, 0, 300, 40 });
    view->layoutIfNeeded();
    EXPECT_EQ(view->collectionView()->numberOfItemsInSection(0), 2);
    EXPECT_TRUE(UIColorEqual(colorOf(view->value()), ColorPalette::Gold()));
    // With no delegate there is no button, so the collection view fills the whole strip.
    EXPECT_EQ(view->collectionView()->frame(), (CGRect { 0, 0, 300, 40 }));
    // EXPECT_DEATH runs the call in a child process and expects it to end with a message
    // containing "at least one colour".
    EXPECT_DEATH(ColorPickerView::make(std::vector<UIColorRef> {}), "at least one colour");
}

TEST_F(ColorPickerViews, TheButtonAsksTheDelegateWhileThereIsOne)
{
    auto view = showStrip();
    auto listener = std::make_shared<ButtonListener>();
    view->setDelegate(listener);
    window->layoutIfNeeded();
    // Setting a delegate puts the button into the stack view next to the collection.
    ASSERT_EQ(view->button()->superview(), view->stackView());
    EXPECT_EQ(view->button()->frame().width(), ColorPickerView::itemWidth);
    // The button takes itemWidth, and the collection gets what is left after the button and 10
    // more points.
    EXPECT_EQ(view->collectionView()->frame().width(), 390 - 10 - ColorPickerView::itemWidth);
    ASSERT_TRUE(view->button()->currentImage()) << "the framework carries colorPickerIcon";

    UIEventSynthesizer finger(window);
    finger.tap(view->button()->convertPointToView(view->button()->bounds().center(), nullptr));
    ASSERT_EQ(listener->tapped.size(), 1u);
    EXPECT_EQ(listener->tapped[0], view->button().get());

    // Releases the only strong reference to the listener; the strip must then leave it uncalled
    // instead of touching it.
    listener.reset();
    view->didTapColorPicker(*view->button()); // a delegate that is gone is not called
    view->setDelegate(nullptr);
    // Clearing the delegate takes the button out of the view again.
    EXPECT_EQ(view->button()->superview(), nullptr);
}

TEST(ColorCollectionViewCells, ARoundSwatchWithAThickBorderWhileSelected)
{
    auto cell = ColorCollectionViewCell::make(CGRect { 0, 0, 40, 60 });
    EXPECT_EQ(cell->color(), nullptr);
    cell->layoutIfNeeded();
    const auto& swatch = cell->colorView();
    // A 36-point square centred in the 40 by 60 cell: x 2 = (40 − 36) / 2 and y 12 = (60 − 36) /
    // 2.
    EXPECT_EQ(swatch->frame(), (CGRect { 2, 12, 36, 36 }));
    // A radius of half the side (18 of 36) makes the swatch a circle.
    EXPECT_EQ(swatch->layer()->cornerRadius(), 18);
    EXPECT_EQ(swatch->layer()->borderWidth(), 1);
    EXPECT_TRUE(CGColorEqualToColor(swatch->layer()->borderColor(), UIColor::groupTableViewBackground()->cgColor()));
    cell->setSelected(true);
    EXPECT_EQ(swatch->layer()->borderWidth(), 5);
    cell->setSelected(false);
    EXPECT_EQ(swatch->layer()->borderWidth(), 1);
}
