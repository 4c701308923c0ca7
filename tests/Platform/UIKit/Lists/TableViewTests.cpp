/*
 * Tests the table view's section geometry, plain headers that stay on top, cell reuse and
 * scrolling to a row, tap selection, and the default cell's layout. Rows is both data source and
 * delegate: it reports 3 rows in section 0 and 100,000 in section 1, titles only section 0, and
 * records each selection and deselection in order. makeTable registers the "Row" cell class before
 * attaching Rows and running layout, because the first layout pass asks Rows for cells and Rows
 * dequeues by that identifier.
 */
#include "../WindowDriver.h"

#include "UIKit/Lists/UITableView.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UILabel.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Serves as data source and delegate at once, so the one shared object passed to both setters
// drives the table and also collects the selection callbacks.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    // Rows per section, indexed by section number; section 1 is large enough that laying out every
    // row would break the visible-cell bound checked below.
    std::vector<long> counts { 3, 100000 };
    std::vector<NSIndexPath> selected;
    std::vector<NSIndexPath> deselected;
    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(counts.size()); }
    // section comes from the table and indexes counts unchecked, so it must be below
    // counts.size().
    long tableViewNumberOfRowsInSection(UITableView&, long section) override { return counts[static_cast<std::size_t>(section)]; }
    UITableViewCellRef tableViewCellForRowAt(UITableView& table, const NSIndexPath& path) override
    {
        // Dequeuing with an index path throws for an identifier with no registered class, so this
        // relies on makeTable's registerClass.
        auto cell = table.dequeueReusableCellWithIdentifier("Row", path);
        cell->textLabel()->setText("Row " + std::to_string(path.row()));
        return cell;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(UITableView&, long section) override
    {
        // Section 1's nullopt is what gives it a zero-height plain header and an 18-point grouped
        // gap in the geometry test.
        return section == 0 ? std::optional<std::string>("Favourites") : std::nullopt;
    }
    void tableViewDidSelectRowAt(UITableView&, const NSIndexPath& path) override { selected.push_back(path); }
    void tableViewDidDeselectRowAt(UITableView&, const NSIndexPath& path) override { deselected.push_back(path); }
};

// Registration comes before the data source is set, and layoutIfNeeded runs last so the returned
// table already holds its visible cells.
std::shared_ptr<UITableView> makeTable(UITableViewStyle style, const std::shared_ptr<Rows>& rows, CGRect frame = { 0, 0, 320, 480 })
{
    auto table = UITableView::make(frame, style);
    table->registerClass<UITableViewCell>("Row");
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->layoutIfNeeded();
    return table;
}

}

TEST(UITableView, SectionsStackWithTheirHeadersInEitherStyle)
{
    struct Case {
        UITableViewStyle style;
        CGRect header0, row0, header1, row1;
    };
    // Plain: a titled header of 28, untitled none. Grouped: 38 with a title, an 18-point gap
    // without, and a gap under each section.
    const Case cases[] = {
        { UITableViewStyle::Plain, { 0, 0, 320, 28 }, { 0, 28, 320, 44 }, { 0, 160, 320, 0 }, { 0, 160, 320, 44 } },
        { UITableViewStyle::Grouped, { 0, 0, 320, 38 }, { 0, 38, 320, 44 }, { 0, 38 + 132 + 18, 320, 18 }, { 0, 38 + 132 + 36, 320, 44 } },
    };
    // Grouped, section 0 ends at 38 + 3 * 44 = 170, the 18 gap under it puts the untitled header
    // at 188, and that header's 18 height puts row 0 at 206.
    for (const auto& c : cases) {
        auto rows = std::make_shared<Rows>();
        auto table = makeTable(c.style, rows);
        EXPECT_EQ(table->rectForHeaderInSection(0), c.header0);
        EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::forRow(0, 0)), c.row0);
        EXPECT_EQ(table->rectForHeaderInSection(1), c.header1);
        EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::forRow(0, 1)), c.row1);
        // Section 0 has rows 0 to 2, so row 3 yields a null rect.
        EXPECT_TRUE(table->rectForRowAtIndexPath(NSIndexPath::forRow(3, 0)).isNull());
        // Only the rows in the bounds have cells, for a section of 100,000.
        for (auto& path : table->indexPathsForVisibleRows())
            EXPECT_TRUE(table->rectForRowAtIndexPath(path).intersects(table->bounds()));
        // 480 / 44 is 10 in integer math; the extra 2 allow a partly shown row at the top and at
        // the bottom.
        EXPECT_LE(table->visibleCells().size(), 480u / 44 + 2);
    }
}

TEST(UITableView, PlainHeadersStayOnTopWhileTheirSectionScrolls)
{
    auto rows = std::make_shared<Rows>();
    auto table = makeTable(UITableViewStyle::Plain, rows);
    // The first section: a header of 28 over rows from 28 to 160.
    auto shownHeader = [&]() -> UIViewRef {
        // Finds the header by content: the subview holding a UILabel tagged 1 whose text is the
        // section 0 title; nullptr when no subview has one.
        for (auto& view : table->subviews()) {
            auto label = std::dynamic_pointer_cast<UILabel>(view->viewWithTag(1));
            if (label && label->text() == "Favourites")
                return view;
        }
        return nullptr;
    };
    // Each pair is a content offset and the expected header top, nullopt for no header. At 50 the
    // header sits at the top of the bounds; at 140 the section's end at 160 pushes it up to 160 -
    // 28 = 132; at 200 the section has scrolled past.
    const std::pair<CGFloat, std::optional<CGFloat>> cases[] = { { 0, 0 }, { 50, 50 }, { 140, 132 }, { 200, std::nullopt } };
    for (auto [offset, headerTop] : cases) {
        table->setContentOffset({ 0, offset });
        table->layoutIfNeeded();
        auto header = shownHeader();
        // ASSERT rather than EXPECT because header is dereferenced below; the streamed offset
        // names the failing case.
        ASSERT_EQ(header != nullptr, headerTop.has_value()) << offset;
        if (!header)
            continue;
        EXPECT_EQ(header->frame().origin.y, *headerTop) << offset;
        // Over the rows that scroll under it.
        auto& views = table->subviews();
        // Later subviews draw above earlier ones, so each visible cell must precede the header for
        // the header to cover rows scrolled under it.
        auto headerAt = std::find(views.begin(), views.end(), header);
        for (auto& cell : table->visibleCells())
            EXPECT_LT(std::find(views.begin(), views.end(), cell), headerAt) << offset;
    }
}

TEST(UITableView, DequeueAndScrollToRow)
{
    auto rows = std::make_shared<Rows>();
    auto table = makeTable(UITableViewStyle::Plain, rows);
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Unknown"), nullptr);
    EXPECT_THROW(table->dequeueReusableCellWithIdentifier("Unknown", NSIndexPath::forRow(0, 0)), NSInternalInconsistencyException);

    // Middle centres the row in the 480-point bounds, so the expected offset is the row's midY
    // minus 240.
    table->scrollToRowAtIndexPath(NSIndexPath::forRow(50000, 1), UITableViewScrollPosition::Middle, false);
    table->layoutIfNeeded();
    CGRect row = table->rectForRowAtIndexPath(NSIndexPath::forRow(50000, 1));
    EXPECT_DOUBLE_EQ(table->contentOffset().y, row.midY() - 240);
    // A cell is found here only because the layout above created it at the new offset.
    auto cell = table->cellForRowAtIndexPath(NSIndexPath::forRow(50000, 1));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "Row 50000");
    // Out of range: reported, nothing moves.
    table->scrollToRowAtIndexPath(NSIndexPath::forRow(100000, 1), UITableViewScrollPosition::Top, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, row.midY() - 240);
}

TEST(UITableView, TappingARowSelectsItAndDeselectsThePreviousOne)
{
    WindowDriver driver;
    auto rows = std::make_shared<Rows>();
    auto table = makeTable(UITableViewStyle::Plain, rows, { 0, 0, 390, 600 });
    driver.show(table);
    // Rows start at 28 under the header and are 44 high, so y 92 falls in row 1 (72 to 116) and y
    // 136 in row 2 (116 to 160).
    driver.tap({ 100, 28 + 44 + 20 });
    driver.tap({ 100, 28 + 2 * 44 + 20 });
    EXPECT_EQ(rows->selected, (std::vector<NSIndexPath> { NSIndexPath::forRow(1, 0), NSIndexPath::forRow(2, 0) }));
    // Selecting row 2 deselects row 1, so exactly one deselection is recorded.
    EXPECT_EQ(rows->deselected, std::vector<NSIndexPath> { NSIndexPath::forRow(1, 0) });
    EXPECT_EQ(table->indexPathForSelectedRow(), NSIndexPath::forRow(2, 0));
    EXPECT_TRUE(table->cellForRowAtIndexPath(NSIndexPath::forRow(2, 0))->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath(NSIndexPath::forRow(1, 0))->isSelected());
    // The header is no row.
    driver.tap({ 100, 10 });
    EXPECT_EQ(rows->selected.size(), 2u);
}

TEST(UITableViewCell, DefaultStylePlacesImageTextAndAccessory)
{
    auto cell = UITableViewCell::make(UITableViewCellStyle::Default, "Cell");
    cell->setFrame({ 0, 0, 320, 44 });
    // A 30 by 30 image at scale 1 makes the image view's frame exactly the image size.
    UIGraphicsBeginImageContextWithOptions({ 30, 30 }, false, 1);
    UIColor::red()->setFill();
    UIGraphicsGetCurrentContext()->fill({ 0, 0, 30, 30 });
    cell->imageView()->setImage(UIGraphicsGetImageFromCurrentImageContext());
    UIGraphicsEndImageContext();
    cell->textLabel()->setText("Title");
    cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->detailTextLabel(), nullptr);
    CGRect image = cell->imageView()->frame(), text = cell->textLabel()->frame();
    // 44 - 30 leaves 14, split evenly above and below for y 7, after a leading inset of 16.
    EXPECT_EQ(image, CGRect(16, 7, 30, 30));
    EXPECT_EQ(text.minX(), image.maxX() + 16);
    EXPECT_LE(text.maxX(), cell->contentView()->frame().maxX());
    // 320 - 16 - 20 = 284 keeps room at the trailing edge for the disclosure indicator.
    EXPECT_LT(cell->contentView()->frame().maxX(), 320 - 16 - 20);
}

// Cells add their subviews in their constructors; those subviews must still know their cell, or
// hit testing and the responder chain stop at them.
TEST(UITableViewCell, SubviewsAddedWhileConstructingKnowTheirCell)
{
    auto cell = UITableViewCell::make(UITableViewCellStyle::Default, "Cell");
    auto holder = UIView::make({ 0, 0, 320, 44 });
    holder->addSubview(cell);
    EXPECT_EQ(cell->contentView()->superview(), cell);
    // textLabel sits in contentView, which sits in the cell.
    EXPECT_EQ(cell->textLabel()->superview()->superview(), cell);
}
