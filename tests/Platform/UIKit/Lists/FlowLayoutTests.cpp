/*
 * Tests flow layout geometry. Counts gives per-section item counts and optional per-item sizes,
 * place configures a layout, builds the view around it and lays it out, and Placed reads item
 * frames straight from the layout's attributes. Tests check justified lines in both scroll
 * directions with insets, headers and footers, delegate sizes with items centred in their line,
 * and rectangle queries across a 30,000-item section.
 */
#include "UIKit/Lists/UICollectionView.h"
#include "UIKit/Lists/UICollectionViewFlowLayout.h"

#include <gtest/gtest.h>

namespace {

class Counts : public UICollectionViewDelegateFlowLayout, public UICollectionViewDataSource {
public:
    std::vector<long> counts;
    std::function<std::optional<CGSize>(const NSIndexPath&)> size;
    long numberOfSectionsInCollectionView(UICollectionView&) override { return static_cast<long>(counts.size()); }
    // The section is cast to an index into counts, so it must be within range.
    long collectionViewNumberOfItemsInSection(UICollectionView&, long section) override { return counts[static_cast<std::size_t>(section)]; }
    UICollectionViewCellRef collectionViewCellForItemAt(UICollectionView&, const NSIndexPath&) override
    {
        // A plain cell: these tests read only layout attributes.
        return std::make_shared<UICollectionViewCell>(CGRect {});
    }
    std::optional<CGSize> collectionViewLayoutSizeForItemAt(UICollectionView&, UICollectionViewLayout&, const NSIndexPath& path) override
    {
        // With no size function set, no per-item size is given.
        return size ? size(path) : std::nullopt;
    }
};

struct Placed {
    std::shared_ptr<UICollectionView> view;
    std::shared_ptr<UICollectionViewFlowLayout> layout;
    std::shared_ptr<Counts> data;
    // Frames come from the layout, not from any cell, so they are known for items off screen too.
    CGRect item(long item, long section = 0) { return layout->layoutAttributesForItemAtIndexPath(NSIndexPath::forItem(item, section))->frame; }
};

Placed place(CGRect frame, std::vector<long> counts, const std::function<void(UICollectionViewFlowLayout&)>& configure,
    std::function<std::optional<CGSize>(const NSIndexPath&)> size = {})
{
    Placed placed { nullptr, UICollectionViewFlowLayout::make(), std::make_shared<Counts>() };
    configure(*placed.layout);
    placed.data->counts = std::move(counts);
    placed.data->size = std::move(size);
    // The view is made only after the layout is configured and the data set, and is laid out
    // before returning so item() has attributes to read.
    placed.view = UICollectionView::make(frame, placed.layout);
    placed.view->setDataSource(placed.data);
    placed.view->setDelegate(placed.data);
    placed.view->layoutIfNeeded();
    return placed;
}

}

TEST(UICollectionViewFlowLayout, PlacesItemsInJustifiedLinesAlongTheScrollDirection)
{
    struct Case {
        const char* name;
        CGRect frame;
        std::function<void(UICollectionViewFlowLayout&)> configure;
        std::vector<std::pair<long, CGRect>> items;
        CGSize contentSize;
    };
    const Case cases[] = {
        // Three fit a 300-wide line (3 × 80 + 2 × 10): the spare 40 goes between them; the
        // last line keeps the minimum spacing.
        { "vertical grid", { 0, 0, 300, 500 }, [](auto& l) { l.setItemSize({ 80, 50 }); },
            { { 0, { 0, 0, 80, 50 } }, { 1, { 110, 0, 80, 50 } }, { 2, { 220, 0, 80, 50 } }, { 3, { 0, 60, 80, 50 } },
                { 4, { 90, 60, 80, 50 } } },
            { 300, 110 } },
        // The Home carousel: a line is a column; a too-tall item still gets one.
        { "horizontal carousel", { 0, 0, 390, 80 },
            [](auto& l) {
                // Items step 80 plus spacing 20 from the inset 20, so item i is at x 20 + 100 i
                // and item 4 at 420; the width is 20 + 5 × 80 + 4 × 20 + 20 = 520.
                l.setScrollDirection(UICollectionViewScrollDirection::Horizontal);
                l.setSectionInset({ 20, 20, 20, 20 });
                l.setMinimumLineSpacing(20);
                l.setItemSize({ 80, 80 });
            },
            { { 0, { 20, 20, 80, 80 } }, { 1, { 120, 20, 80, 80 } }, { 4, { 420, 20, 80, 80 } } }, { 520, 80 } },
        // Section insets, header and footer around the items.
        { "header, insets, footer", { 0, 0, 200, 500 },
            [](auto& l) {
                // Header 40 plus top inset 5 puts item 0 at y 45; each line adds 30 plus spacing
                // 4, so item 4 is at 45 + 136 = 181, and the height is 40 + 5 + 150 + 16 + 7 + 100
                // = 318.
                l.setItemSize({ 200, 30 });
                l.setSectionInset({ 5, 0, 7, 0 });
                l.setHeaderReferenceSize({ 0, 40 });
                l.setFooterReferenceSize({ 0, 100 });
                l.setMinimumLineSpacing(4);
            },
            { { 0, { 0, 45, 200, 30 } }, { 4, { 0, 45 + 4 * 34, 200, 30 } } }, { 200, 40 + 5 + 5 * 30 + 4 * 4 + 7 + 100 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case lays out one section of five items.
        auto placed = place(c.frame, { 5 }, c.configure);
        for (const auto& [item, frame] : c.items)
            EXPECT_EQ(placed.item(item), frame) << "item " << item;
        EXPECT_EQ(placed.layout->collectionViewContentSize(), c.contentSize);
    }
}

TEST(UICollectionViewFlowLayout, TakesSizesFromTheDelegateAndCentresItemsInTheirLine)
{
    // The Detail grid: squares of half the width minus 2 in a 320-wide grid (158 × 158).
    auto grid = place({ 0, 0, 320, 600 }, { 3 }, [](auto& l) { l.setMinimumInteritemSpacing(4); },
        [](const NSIndexPath&) { return CGSize { 320 / 2.0 - 2, 320 / 2.0 - 2 }; });
    // Two 158-point squares with spacing 4 fill 320 exactly, so the second starts at 162.
    EXPECT_EQ(grid.item(0), CGRect(0, 0, 158, 158));
    EXPECT_EQ(grid.item(1), CGRect(162, 0, 158, 158));

    // Items of different heights sit in the middle of their line.
    auto mixed = place({ 0, 0, 300, 600 }, { 2 }, [](auto&) { },
        [](const NSIndexPath& p) { return p.item == 0 ? CGSize { 100, 60 } : CGSize { 100, 20 }; });
    // A 60-high and a 20-high item on one line share a middle.
    EXPECT_EQ(mixed.item(1).midY(), mixed.item(0).midY());
}

TEST(UICollectionViewFlowLayout, AnswersForARectangleFromTheItemsThere)
{
    // Three 100-point items fit each 300-wide line with no spacing, so 30,000 items make 10,000
    // lines, a million points after section 0's 50-point header.
    auto placed = place({ 0, 0, 300, 500 }, { 30000, 10 }, [](auto& l) {
        l.setItemSize({ 100, 100 });
        l.setMinimumInteritemSpacing(0);
        l.setMinimumLineSpacing(0);
        l.setHeaderReferenceSize({ 0, 50 });
    });
    // Section 1 begins after 10,000 lines of section 0 and its header.
    auto elements = placed.layout->layoutAttributesForElementsInRect({ 0, 50 + 1000000 - 20, 300, 120 });
    std::vector<std::string> found;
    for (const auto& e : elements)
        found.push_back(e.representedElementKind.empty() ? std::to_string(e.indexPath.section) + ":" + std::to_string(e.indexPath.item)
                                                         : "header " + std::to_string(e.indexPath.section));
    EXPECT_EQ(found, (std::vector<std::string> { "0:29997", "0:29998", "0:29999", "header 1", "1:0", "1:1", "1:2" }));
    // A null rectangle finds no elements.
    EXPECT_TRUE(placed.layout->layoutAttributesForElementsInRect(CGRect::null()).empty());
}
