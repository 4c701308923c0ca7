/*
 * Tests UICollectionView with a flow layout. NumberCell counts its constructions and records the
 * item it shows; Items serves as data source and delegate, with switches for the count, nil cells
 * and item size, and it records selections; Grid wires both to a view. The tests check that only
 * cells in the bounds exist and are reused while scrolling, that an unregistered identifier
 * throws, that nil cells and out-of-range paths are skipped, that scrolling centres items, and
 * that tap selection follows the index path through cell reuse.
 */
#include "../WindowDriver.h"

#include "UIKit/Lists/UICollectionView.h"
#include "UIKit/Lists/UICollectionViewFlowLayout.h"

#include <gtest/gtest.h>

namespace {

class NumberCell : public UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;
    // Shared by all NumberCells; Grid resets it, and reuse creates no cell, so it counts only new
    // cells.
    static inline int made = 0;
    explicit NumberCell(const CGRect& frame) : UICollectionViewCell(frame) { ++made; }
    // -1 until the data source assigns the item.
    long number { -1 };
};

class Items : public UICollectionViewDelegateFlowLayout, public UICollectionViewDataSource {
public:
    long count { 0 };
    std::optional<CGSize> itemSize;
    bool giveNoCell { false };
    int cellRequests { 0 };
    std::vector<NSIndexPath> selected;

    long collectionViewNumberOfItemsInSection(UICollectionView&, long) override { return count; }
    // Every call is counted, including those that return no cell, so tests can check requests per
    // visible item.
    UICollectionViewCellRef collectionViewCellForItemAt(UICollectionView& view, const NSIndexPath& path) override
    {
        ++cellRequests;
        if (giveNoCell)
            return nullptr;
        // The cast relies on "Number" having been registered with NumberCell.
        auto cell = std::static_pointer_cast<NumberCell>(view.dequeueReusableCellWithReuseIdentifier("Number", path));
        cell->number = path.item;
        return cell;
    }
    std::optional<CGSize> collectionViewLayoutSizeForItemAt(UICollectionView&, UICollectionViewLayout&, const NSIndexPath&) override
    {
        // Never set by these tests, so no size is given here, and the expected 90-point frames
        // follow the layout's item size.
        return itemSize;
    }
    void collectionViewDidSelectItemAt(UICollectionView&, const NSIndexPath& path) override { selected.push_back(path); }
};

struct Grid {
    std::shared_ptr<UICollectionViewFlowLayout> layout = UICollectionViewFlowLayout::make();
    std::shared_ptr<UICollectionView> view;
    std::shared_ptr<Items> items = std::make_shared<Items>();

    Grid(CGRect frame, long count, CGSize itemSize)
    {
        // Reset so each grid counts its own cell constructions.
        NumberCell::made = 0;
        layout->setItemSize(itemSize);
        view = UICollectionView::make(frame, layout);
        view->registerClass<NumberCell>("Number");
        items->count = count;
        view->setDataSource(items);
        view->setDelegate(items);
    }
    std::vector<long> shownNumbers() const
    {
        std::vector<long> numbers;
        for (auto& cell : view->visibleCells())
            numbers.push_back(std::static_pointer_cast<NumberCell>(cell)->number);
        return numbers;
    }
};

}

TEST(UICollectionView, OnlyTheItemsInTheBoundsExistAndScrollingReusesTheirCells)
{
    // 100,000 items of 90 × 90 in a 390-wide view: four a line, justified.
    Grid grid({ 0, 0, 390, 400 }, 100000, { 90, 90 });
    grid.view->layoutIfNeeded();
    // 100,000 items four per line make 25,000 lines of 90 with 24,999 gaps of 10, 2,499,990
    // points.
    EXPECT_EQ(grid.view->contentSize().height, 25000 * 90 + 24999 * 10);
    auto visible = grid.view->indexPathsForVisibleItems();
    ASSERT_EQ(visible.size(), 4u * 4);
    EXPECT_EQ(visible.front(), NSIndexPath::forItem(0, 0));
    EXPECT_EQ(visible.back(), NSIndexPath::forItem(15, 0));
    // One request per visible item and no more.
    EXPECT_EQ(grid.items->cellRequests, 16);

    int madeAfterFirstScreen = NumberCell::made;
    // Fifty steps of 37 points reach an offset of 1,850, with a layout pass each time so cells
    // leaving the top are reused for items entering at the bottom.
    for (int step = 1; step <= 50; ++step) {
        grid.view->setContentOffset({ 0, step * 37.0 });
        grid.view->layoutIfNeeded();
    }
    // The first items left and came back as others: a screen's worth of cells, plus a line.
    EXPECT_LE(NumberCell::made, madeAfterFirstScreen + 4);
    for (auto& cell : grid.view->visibleCells()) {
        // Each remaining cell is inside the bounds and still a subview of the collection view.
        EXPECT_TRUE(cell->frame().intersects(grid.view->bounds()));
        EXPECT_EQ(cell->superview().get(), grid.view.get());
    }

    // Far away: the items there, and only those.
    grid.view->setContentOffset({ 0, 100.0 * 24990 });
    grid.view->layoutIfNeeded();
    auto numbers = grid.shownNumbers();
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), 24990 * 4);
    // At most five lines of four, with still no more cells made than after the first screen plus a
    // line.
    EXPECT_LE(numbers.size(), 20u);
    EXPECT_LE(NumberCell::made, madeAfterFirstScreen + 4);
}

TEST(UICollectionView, DequeuingAnUnregisteredIdentifierFailsWithItsName)
{
    auto view = UICollectionView::make({ 0, 0, 100, 100 }, UICollectionViewFlowLayout::make());
    try {
        view->dequeueReusableCellWithReuseIdentifier("Missing", NSIndexPath::forItem(0, 0));
        FAIL() << "no exception";
    } catch (const NSInternalInconsistencyException& error) {
        // The message must quote the missing identifier.
        EXPECT_NE(std::string(error.what()).find("\"Missing\""), std::string::npos) << error.what();
    }
}

TEST(UICollectionView, BadDataIsReportedAndSkipped)
{
    Grid grid({ 0, 0, 390, 400 }, 30, { 90, 90 });
    // A nil cell leaves its item empty.
    grid.items->giveNoCell = true;
    // Each of the 16 visible items got a nil cell, and none is shown.
    grid.view->layoutIfNeeded();
    EXPECT_TRUE(grid.view->visibleCells().empty());
    grid.items->giveNoCell = false;
    // Reloading makes the view ask the data source again.
    grid.view->reloadData();
    grid.view->layoutIfNeeded();
    EXPECT_EQ(grid.view->visibleCells().size(), 16u);

    // An index path out of range scrolls nowhere and selects nothing.
    CGPoint before = grid.view->contentOffset();
    // Item 30 of 30, a section that does not exist, and a negative item are all ignored.
    grid.view->scrollToItemAtIndexPath(NSIndexPath::forItem(30, 0), UICollectionViewScrollPositionTop, false);
    grid.view->scrollToItemAtIndexPath(NSIndexPath::forItem(0, 3), UICollectionViewScrollPositionTop, false);
    grid.view->selectItemAtIndexPath(NSIndexPath::forItem(-1, 0), false, UICollectionViewScrollPositionNone);
    EXPECT_EQ(grid.view->contentOffset(), before);
    EXPECT_TRUE(grid.view->indexPathsForSelectedItems().empty());

    // Scrolled to the end, then the data source shrinks: the view comes back to the content
    // and shows the items that are left, selection of vanished items dropped.
    grid.view->selectItemAtIndexPath(NSIndexPath::forItem(29, 0), false, UICollectionViewScrollPositionBottom);
    grid.view->layoutIfNeeded();
    EXPECT_EQ(grid.view->contentOffset().y, grid.view->maximumContentOffset().y);
    grid.items->count = 5;
    grid.view->reloadData();
    grid.view->layoutIfNeeded();
    // Five items are two lines, 190 tall, which is less than the 400-point view, so the offset
    // returns to 0.
    EXPECT_EQ(grid.view->contentOffset().y, 0);
    EXPECT_EQ(grid.view->visibleCells().size(), 5u);
    // Item 29 no longer exists, so its selection is gone.
    EXPECT_TRUE(grid.view->indexPathsForSelectedItems().empty());
}

TEST(UICollectionView, ScrollToItemCentresIt)
{
    // The Home screen's carousel: 80-point items, insets and line spacing 20, horizontal.
    auto layout = UICollectionViewFlowLayout::make();
    layout->setScrollDirection(UICollectionViewScrollDirection::Horizontal);
    layout->setSectionInset({ 20, 20, 20, 20 });
    layout->setMinimumLineSpacing(20);
    layout->setItemSize({ 80, 80 });
    auto items = std::make_shared<Items>();
    items->count = 16;
    // 16 items make the content 20 + 16 × 80 + 15 × 20 + 20 = 1,620 wide, so the largest offset is
    // 1,620 − 390 = 1,230, the third case.
    auto view = UICollectionView::make({ 0, 0, 390, 80 }, layout);
    view->registerClass<NumberCell>("Number");
    view->setDataSource(items);
    view->layoutIfNeeded();
    struct Case {
        long item;
        CGFloat expectedX;
    };
    // Item i starts at 20 + 100 i; centred means its middle at the view's middle, within limits.
    const Case cases[] = { { 5, 20 + 500 + 40 - 195.0 }, { 0, 0 }, { 15, 20 + 1600 - 390.0 } };
    for (const auto& c : cases) {
        view->scrollToItemAtIndexPath(NSIndexPath::forItem(c.item, 0), UICollectionViewScrollPositionCenteredHorizontally, false);
        EXPECT_DOUBLE_EQ(view->contentOffset().x, c.expectedX) << c.item;
    }
    // Animated: there after the animation's time on the clock.
    auto clock = ManualClock::install(0);
    // The previous case left the view at item 15, so the animation has somewhere to go.
    view->scrollToItemAtIndexPath(NSIndexPath::forItem(5, 0), UICollectionViewScrollPositionCenteredHorizontally, true);
    clock->advance(UIScrollView::scrollAnimationDuration + 0.05);
    NSRunLoop::main()->runOnce();
    EXPECT_DOUBLE_EQ(view->contentOffset().x, cases[0].expectedX);
    // Uninstalls the manual clock so it does not carry into later tests.
    Clock::setCurrent(nullptr);
}

TEST(UICollectionView, TappingAnItemSelectsItAndTheSelectionSurvivesReuse)
{
    WindowDriver driver;
    Grid grid({ 0, 0, 390, 400 }, 1000, { 90, 90 });
    // Shown in a window so the driver's taps and drags reach the view.
    driver.show(grid.view);
    // Item 6: second line, third column (x 200 + 45, y 100 + 45).
    driver.tap({ 245, 145 });
    ASSERT_EQ(grid.items->selected, std::vector<NSIndexPath> { NSIndexPath::forItem(6, 0) });
    ASSERT_TRUE(grid.view->cellForItemAtIndexPath(NSIndexPath::forItem(6, 0)));
    EXPECT_TRUE(grid.view->cellForItemAtIndexPath(NSIndexPath::forItem(6, 0))->isSelected());
    // Another tap moves the selection; a drag selects nothing.
    driver.tap({ 45, 45 });
    // The drag scrolls 100 points without selecting, so only the two taps are recorded.
    driver.drag({ 45, 300 }, { 45, 200 });
    EXPECT_EQ(grid.items->selected, (std::vector<NSIndexPath> { NSIndexPath::forItem(6, 0), NSIndexPath::forItem(0, 0) }));
    auto six = grid.view->cellForItemAtIndexPath(NSIndexPath::forItem(6, 0));
    ASSERT_TRUE(six);
    // Selecting item 0 deselected item 6.
    EXPECT_FALSE(six->isSelected());

    // Scrolled away and back: the cell shown for item 0 is selected, no other is.
    grid.view->setContentOffset({ 0, 5000 });
    grid.view->layoutIfNeeded();
    for (auto& cell : grid.view->visibleCells())
        EXPECT_FALSE(cell->isSelected());
    grid.view->setContentOffset({ 0, 0 });
    grid.view->layoutIfNeeded();
    // Selection is kept by index path and applied to whichever cell shows item 0 after coming
    // back.
    for (auto& path : grid.view->indexPathsForVisibleItems())
        EXPECT_EQ(grid.view->cellForItemAtIndexPath(path)->isSelected(), path == NSIndexPath::forItem(0, 0));
}
