/*
 * A table view that reads its sections from a data source into cached geometry, then shows only
 * the rows, headers and footers that meet its bounds. readIfNeeded builds m_sections top to bottom
 * and rebuilds it when it is missing or the width changed; reloadData drops it and sets
 * m_reloadPending. layoutSubviews does the work: on a pending reload it recycles every cell and
 * section view and prunes the selection, then showRows and showSectionViews place what is visible.
 * Rows use m_rowHeight unless the delegate gives heights, in which case rowEnds holds running row
 * bottoms. Selection goes through the hooks hasItem, shouldHighlight, willSelect and didSelect,
 * and cells leaving the screen return to m_cellPool.
 */
#include "UIKit/Lists/UITableView.h"

#include "Foundation/Print.h"

#include <algorithm>
#include <cmath>

namespace {

// Header or footer height of a grouped section that has no title and for which the delegate gives
// no height; a plain section gets 0 instead.
constexpr CGFloat groupedGap = 18;
// Horizontal inset of header and footer labels on both sides, also passed to each cell as its
// separator inset.
constexpr CGFloat textInset = 16;

std::string describe(const NSIndexPath& path)
{
    return "(section " + std::to_string(path.section) + ", row " + std::to_string(path.row()) + ")";
}

// No value gives the fallback; a value gives itself only when finite and positive, otherwise 0.
// For example, nullopt with 28 gives 28, while -5, NaN or infinity give 0.
CGFloat height(std::optional<double> value, CGFloat fallback)
{
    if (!value)
        return fallback;
    return std::isfinite(*value) && *value > 0 ? *value : 0;
}

// Uppercases ASCII letters only; any other byte, including parts of multibyte characters, is left
// as is.
std::string upper(std::string text)
{
    for (auto& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}

// These default header and footer heights only apply to sections that have a title; untitled ones
// fall back to groupedGap or 0 in readIfNeeded.
UITableView::UITableView(const CGRect& frame, UITableViewStyle style)
    : SelectableListView(frame)
    , m_style(style)
    , m_sectionHeaderHeight(style == UITableViewStyle::Grouped ? 38 : 28)
    , m_sectionFooterHeight(style == UITableViewStyle::Grouped ? 38 : 28)
    , m_separatorColor(UIColor::makeWhite(0.78, 1))
{
    setBackgroundColor(style == UITableViewStyle::Grouped ? UIColor::groupTableViewBackground() : UIColor::white());
    setAlwaysBounceVertical(true);
}

void UITableView::setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource)
{
    // The data source is held weakly (it is reached through lock()), so the caller must keep it
    // alive.
    m_dataSource = dataSource;
    reloadData();
}

void UITableView::setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate)
{
    m_delegate = delegate;
    // The same object is also the scroll view's delegate, so it gets scroll callbacks as well.
    UIScrollView::setDelegate(delegate);
    reloadData();
}

void UITableView::setRowHeight(CGFloat value)
{
    // The value is cleaned through height(), so a negative or non-finite row height becomes 0, and
    // a reload follows because every row offset depends on it.
    m_rowHeight = height(value, 0);
    reloadData();
}

void UITableView::setSectionHeaderHeight(CGFloat value)
{
    m_sectionHeaderHeight = height(value, 0);
    reloadData();
}

void UITableView::setSectionFooterHeight(CGFloat value)
{
    m_sectionFooterHeight = height(value, 0);
    reloadData();
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    // Separators only change drawing, not geometry, so a layout pass is enough and no reload is
    // needed.
    setNeedsLayout();
}

void UITableView::setSeparatorColor(UIColorRef color)
{
    // A null color is ignored and the previous color stays.
    if (color)
        m_separatorColor = std::move(color);
    setNeedsLayout();
}

void UITableView::registerClass(std::function<UITableViewCellRef()> factory, const std::string& identifier)
{
    m_cellPool.registerFactory(identifier, std::move(factory));
}

UITableViewCellRef UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    return m_cellPool.take(identifier);
}

// The index path is not used; this form differs from the other only in which pool call it makes.
UITableViewCellRef UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier, const NSIndexPath&)
{
    return m_cellPool.takeRegistered(identifier, "UITableView");
}

void UITableView::reloadData()
{
    // Only flags the reload; the work happens in the next layoutSubviews, so several calls before
    // a layout cost a single read.
    m_reloadPending = true;
    m_sections.reset();
    setNeedsLayout();
}

void UITableView::readIfNeeded()
{
    // Geometry is kept until it is dropped or the width changes; row heights do not depend on
    // width, but the content size and row rects use it.
    if (m_sections && bounds().width() == m_laidOutWidth)
        return;
    m_laidOutWidth = bounds().width();
    m_sections.emplace();
    auto dataSource = m_dataSource.lock();
    auto delegate = m_delegate.lock();
    long count = dataSource ? dataSource->numberOfSectionsInTableView(*this) : 0;
    // Negative counts from the data source are logged and read as 0 rather than used as sizes.
    if (count < 0) {
        print("UITableView: the data source gave", count, "sections; showing none");
        count = 0;
    }
    CGFloat y = 0;
    for (long index = 0; index < count; ++index) {
        SectionGeometry section;
        section.top = y;
        long rows = dataSource->tableViewNumberOfRowsInSection(*this, index);
        if (rows < 0) {
            print("UITableView: the data source gave", rows, "rows in section", index, "; showing none");
            rows = 0;
        }
        section.rows = rows;
        bool grouped = m_style == UITableViewStyle::Grouped;
        // A titled section uses the header height property; an untitled one uses groupedGap when
        // grouped and 0 when plain. The delegate's answer, passed through height(), overrides
        // either.
        CGFloat headerDefault = dataSource->tableViewTitleForHeaderInSection(*this, index) ? m_sectionHeaderHeight : grouped ? groupedGap : 0;
        CGFloat footerDefault = dataSource->tableViewTitleForFooterInSection(*this, index) ? m_sectionFooterHeight : grouped ? groupedGap : 0;
        section.header = delegate ? height(delegate->tableViewHeightForHeaderInSection(*this, index), headerDefault) : headerDefault;
        section.footer = delegate ? height(delegate->tableViewHeightForFooterInSection(*this, index), footerDefault) : footerDefault;
        section.rowsTop = y + section.header;
        // Per-row heights are read only when the delegate answers for row 0. If it gives nullopt
        // for row 0, every row uses m_rowHeight and rowEnds stays empty, even if the delegate
        // would answer for later rows.
        if (delegate && rows > 0 && delegate->tableViewHeightForRowAt(*this, NSIndexPath::forRow(0, index))) {
            section.rowEnds.resize(static_cast<std::size_t>(rows));
            CGFloat end = section.rowsTop;
            for (long row = 0; row < rows; ++row) {
                // rowEnds[r] is the bottom of row r. For example, with rowsTop 28 and heights 44
                // and 60 it holds {72, 132}; a row the delegate leaves out gets m_rowHeight.
                end += height(delegate->tableViewHeightForRowAt(*this, NSIndexPath::forRow(row, index)), m_rowHeight);
                section.rowEnds[static_cast<std::size_t>(row)] = end;
            }
        }
        section.bottom = rowBottom(section, rows - 1) + section.footer;
        if (rows == 0)
            section.bottom = section.rowsTop + section.footer;
        y = section.bottom;
        m_sections->push_back(std::move(section));
    }
    // After the content shrinks, an offset beyond the new maximum is pulled back, but not while
    // the user drags.
    setContentSize({ bounds().width(), y });
    CGPoint offset = contentOffset();
    CGFloat maximum = maximumContentOffset().y;
    if (!isDragging() && offset.y > maximum)
        setContentOffset({ offset.x, maximum });
}

// Row 0 starts at rowsTop. With fixed heights, row r starts at rowsTop + r * rowHeight; otherwise
// it starts at the previous row's end.
CGFloat UITableView::rowTop(const SectionGeometry& section, long row) const
{
    if (row <= 0)
        return section.rowsTop;
    if (section.rowEnds.empty())
        return section.rowsTop + static_cast<CGFloat>(row) * m_rowHeight;
    return section.rowEnds[static_cast<std::size_t>(row - 1)];
}

CGFloat UITableView::rowBottom(const SectionGeometry& section, long row) const
{
    // A negative row gives rowsTop, so rowBottom(section, rows - 1) works for an empty section.
    // With rowsTop 28 and height 44, row 2 ends at 28 + 3 * 44 = 160.
    if (row < 0)
        return section.rowsTop;
    if (section.rowEnds.empty())
        return section.rowsTop + static_cast<CGFloat>(row + 1) * m_rowHeight;
    return section.rowEnds[static_cast<std::size_t>(row)];
}

// The row whose span holds `y`, clamped to the section's rows.
long UITableView::rowAt(const SectionGeometry& section, CGFloat y) const
{
    // -1 marks an empty section; callers skip such sections before using the result.
    if (section.rows == 0)
        return -1;
    long row;
    // A zero row height puts every y on row 0 and avoids dividing by zero.
    if (section.rowEnds.empty())
        row = m_rowHeight > 0 ? static_cast<long>(std::floor((y - section.rowsTop) / m_rowHeight)) : 0;
    else
        row = static_cast<long>(std::upper_bound(section.rowEnds.begin(), section.rowEnds.end(), y) - section.rowEnds.begin());
    return std::clamp<long>(row, 0, section.rows - 1);
}

long UITableView::numberOfSections()
{
    // May rebuild the geometry, since every count query goes through readIfNeeded.
    readIfNeeded();
    return static_cast<long>(m_sections->size());
}

long UITableView::numberOfRowsInSection(long section)
{
    readIfNeeded();
    // An out-of-range section reads as having no rows, which also lets the callers' row checks
    // reject a bad section.
    if (section < 0 || section >= static_cast<long>(m_sections->size()))
        return 0;
    return (*m_sections)[static_cast<std::size_t>(section)].rows;
}

bool UITableView::isValid(const NSIndexPath& indexPath, const char* operation)
{
    // A row outside the section's count, or any row in an out-of-range section (which has 0 rows),
    // fails and is logged with the current counts.
    if (indexPath.row() >= 0 && indexPath.row() < numberOfRowsInSection(indexPath.section))
        return true;
    print("UITableView:", operation, "with the index path", describe(indexPath), "out of range:", numberOfSections(), "sections,",
        numberOfRowsInSection(indexPath.section), "rows in that section");
    return false;
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath)
{
    // This range check also guards the index into m_sections below, because an out-of-range
    // section has 0 rows. An invalid path gives a null rect without logging.
    if (indexPath.row() < 0 || indexPath.row() >= numberOfRowsInSection(indexPath.section))
        return CGRect::null();
    const auto& section = (*m_sections)[static_cast<std::size_t>(indexPath.section)];
    CGFloat top = rowTop(section, indexPath.row());
    return { 0, top, bounds().width(), rowBottom(section, indexPath.row()) - top };
}

CGRect UITableView::rectForHeaderInSection(long index)
{
    if (index < 0 || index >= numberOfSections())
        return CGRect::null();
    const auto& section = (*m_sections)[static_cast<std::size_t>(index)];
    return { 0, section.top, bounds().width(), section.header };
}

CGRect UITableView::rectForFooterInSection(long index)
{
    if (index < 0 || index >= numberOfSections())
        return CGRect::null();
    const auto& section = (*m_sections)[static_cast<std::size_t>(index)];
    // The footer occupies the last section.footer points of the section, ending at section.bottom.
    return { 0, section.bottom - section.footer, bounds().width(), section.footer };
}

UITableViewCellRef UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) const
{
    // Only rows that have a cell on screen are found; the rest give null even when they are valid.
    auto found = m_visibleCells.find(indexPath);
    return found == m_visibleCells.end() ? nullptr : found->second;
}

std::vector<UITableViewCellRef> UITableView::visibleCells() const
{
    std::vector<UITableViewCellRef> cells;
    // Cells come in the key order of m_visibleCells, and the next function lists paths in the same
    // order.
    for (const auto& [path, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() const
{
    std::vector<NSIndexPath> paths;
    for (const auto& [path, cell] : m_visibleCells)
        paths.push_back(path);
    return paths;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell& cell) const
{
    // A linear search that compares cell identity, not contents.
    for (const auto& [path, shown] : m_visibleCells) {
        if (shown.get() == &cell)
            return path;
    }
    return std::nullopt;
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point)
{
    readIfNeeded();
    // Points left or right of the bounds, in a header or footer, or in an empty section give no
    // path.
    if (point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    for (long index = 0; index < static_cast<long>(m_sections->size()); ++index) {
        const auto& section = (*m_sections)[static_cast<std::size_t>(index)];
        if (point.y < section.rowsTop || point.y >= rowBottom(section, section.rows - 1) || section.rows == 0)
            continue;
        return NSIndexPath::forRow(rowAt(section, point.y), index);
    }
    return std::nullopt;
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position, bool animated)
{
    if (!isValid(indexPath, "scrollToRowAtIndexPath"))
        return;
    CGRect row = rectForRowAtIndexPath(indexPath);
    CGFloat visible = bounds().height();
    CGFloat y = contentOffset().y;
    switch (position) {
    // Each case gives a target offset, which is then clamped. For example, with a visible height
    // of 500 and a row spanning 1000 to 1044, Middle gives 1022 - 250 = 772.
    case UITableViewScrollPosition::Top: y = row.minY(); break;
    case UITableViewScrollPosition::Middle: y = row.midY() - visible / 2; break;
    case UITableViewScrollPosition::Bottom: y = row.maxY() - visible; break;
    case UITableViewScrollPosition::None:
        // Just enough to show the row.
        if (row.minY() < y)
            y = row.minY();
        else if (row.maxY() > y + visible)
            y = row.maxY() - visible;
        break;
    }
    // Clamping keeps rows near either end from scrolling the content past its limits, so such a
    // row may not reach the asked position.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({ contentOffset().x, y }, animated);
}

std::optional<NSIndexPath> UITableView::indexPathForSelectedRow() const
{
    if (m_selected.empty())
        return std::nullopt;
    // The first element of m_selected in that container's own order; with multiple selection the
    // others are not reported here.
    return *m_selected.begin();
}

void UITableView::selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated, UITableViewScrollPosition position)
{
    // A nullopt path clears the selection, and in single selection every other row is deselected.
    // This happens before the checks below, so it also occurs when the path then proves invalid or
    // selection is off.
    if (!indexPath || !m_allowsMultipleSelection)
        deselectAllBut(indexPath);
    if (!indexPath || !m_allowsSelection || !isValid(*indexPath, "selectRowAtIndexPath"))
        return;
    setItemSelected(*indexPath, true);
    if (position != UITableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

// The animated flag is not used.
void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool) { setItemSelected(indexPath, false); }

bool UITableView::hasItem(const NSIndexPath& indexPath)
{
    // The same test as isValid, but silent, for the selection machinery.
    return indexPath.row() >= 0 && indexPath.row() < numberOfRowsInSection(indexPath.section);
}

void UITableView::showHighlighted(const NSIndexPath& indexPath, bool highlighted)
{
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setHighlighted(highlighted);
}

void UITableView::showSelected(const NSIndexPath& indexPath, bool selected)
{
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(selected);
}

bool UITableView::shouldHighlight(const NSIndexPath& indexPath)
{
    auto delegate = m_delegate.lock();
    return !delegate || delegate->tableViewShouldHighlightRowAt(*this, indexPath);
}

std::optional<NSIndexPath> UITableView::willSelect(const NSIndexPath& indexPath)
{
    auto delegate = m_delegate.lock();
    // Without a delegate the path is used as is; otherwise the delegate's answer, which may be
    // another path or nullopt, is returned unchanged.
    return delegate ? delegate->tableViewWillSelectRowAt(*this, indexPath) : indexPath;
}

void UITableView::didSelect(const NSIndexPath& indexPath)
{
    if (auto delegate = m_delegate.lock())
        delegate->tableViewDidSelectRowAt(*this, indexPath);
}

void UITableView::didDeselect(const NSIndexPath& indexPath)
{
    if (auto delegate = m_delegate.lock())
        delegate->tableViewDidDeselectRowAt(*this, indexPath);
}

void UITableView::recycleCell(const NSIndexPath& indexPath, const UITableViewCellRef& cell)
{
    // The cell leaves the view before the delegate hears of it and before the pool can hand it out
    // again.
    cell->removeFromSuperview();
    if (auto delegate = m_delegate.lock())
        delegate->tableViewDidEndDisplayingCell(*this, *cell, indexPath);
    m_cellPool.put(cell);
}

void UITableView::showRows()
{
    CGRect visible = bounds();
    std::vector<NSIndexPath> wanted;
    for (long index = 0; index < static_cast<long>(m_sections->size()); ++index) {
        const auto& section = (*m_sections)[static_cast<std::size_t>(index)];
        // Sections entirely above or below the bounds, and empty ones, are skipped.
        if (section.bottom <= visible.minY() || section.top >= visible.maxY() || section.rows == 0)
            continue;
        long first = rowAt(section, visible.minY());
        long last = rowAt(section, visible.maxY());
        for (long row = first; row <= last; ++row) {
            // rowAt clamps, so the first and last rows found can lie outside the bounds; only rows
            // that truly overlap them are wanted.
            if (rowBottom(section, row) > visible.minY() && rowTop(section, row) < visible.maxY())
                wanted.push_back(NSIndexPath::forRow(row, index));
        }
    }
    std::map<NSIndexPath, UITableViewCellRef> kept;
    std::vector<NSIndexPath> entering;
    for (const auto& path : wanted) {
        // Cells still wanted are moved out of m_visibleCells by node, so the cells left in it are
        // exactly those that scrolled away.
        if (auto found = m_visibleCells.extract(path))
            kept.insert(std::move(found));
        else
            entering.push_back(path);
    }
    for (const auto& [path, cell] : m_visibleCells)
        recycleCell(path, cell);
    m_visibleCells = std::move(kept);

    auto dataSource = m_dataSource.lock();
    auto delegate = m_delegate.lock();
    for (const auto& path : entering) {
        auto cell = dataSource ? dataSource->tableViewCellForRowAt(*this, path) : nullptr;
        if (!cell) {
            // The row is not stored, so the data source is asked again at the next layout.
            print("UITableView: the data source gave no cell for", describe(path), "; the row stays empty");
            continue;
        }
        // The selected state is set before willDisplay, so the delegate sees the cell as it will
        // appear.
        cell->setSelected(m_selected.count(path) != 0);
        if (delegate)
            delegate->tableViewWillDisplayCell(*this, *cell, path);
        m_visibleCells[path] = cell;
        UIView::performWithoutAnimation([&] { addSubview(cell); });
    }
    bool separators = m_separatorStyle == UITableViewCellSeparatorStyle::SingleLine;
    UIView::performWithoutAnimation([&] {
        for (const auto& [path, cell] : m_visibleCells) {
            cell->setFrame(rectForRowAtIndexPath(path));
            // The last row of a grouped section gets no separator; all other rows get one when the
            // style is SingleLine.
            bool lastInGroupedSection = m_style == UITableViewStyle::Grouped && path.row() == numberOfRowsInSection(path.section) - 1;
            cell->setSeparator(separators && !lastInGroupedSection, m_separatorColor, textInset);
        }
    });
    // The layout engine runs only when new cells were added.
    if (!entering.empty()) {
        if (auto* engine = UIView::layoutEngine())
            engine->solve(*this);
    }
}

UIViewRef UITableView::makeSectionView(long section, bool header)
{
    auto delegate = m_delegate.lock();
    if (delegate) {
        // A view from the delegate wins; a titled view is built only when the delegate gives none.
        auto view = header ? delegate->tableViewViewForHeaderInSection(*this, section) : delegate->tableViewViewForFooterInSection(*this, section);
        if (view)
            return view;
    }
    auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return nullptr;
    auto title = header ? dataSource->tableViewTitleForHeaderInSection(*this, section) : dataSource->tableViewTitleForFooterInSection(*this, section);
    if (!title)
        return nullptr;
    auto view = UIView::make();
    view->setUserInteractionEnabled(false);
    auto label = UILabel::make();
    // Tag 1 is how showSectionViews finds the label to place it. Any view whose subview has tag 1,
    // including one from the delegate, gets that subview moved the same way.
    label->setTag(1);
    if (m_style == UITableViewStyle::Grouped) {
        // Grouped tables uppercase header titles but not footer titles.
        label->setText(header ? upper(*title) : *title);
        label->setFont(UIFont::systemFontOfSize(13));
        label->setTextColor(UIColor::makeWhite(0.43, 1));
    } else {
        view->setBackgroundColor(UIColor::makeWhite(0.97, 1));
        label->setText(*title);
        label->setFont(UIFont::boldSystemFontOfSize(header ? 17 : 13));
    }
    view->addSubview(label);
    return view;
}

// A plain table's header stays at the top of the visible area while its section scrolls under
// it, until the end of the section's rows pushes it up. True when it left its own place.
bool UITableView::pinHeader(long index, CGRect& rect)
{
    const auto& section = (*m_sections)[static_cast<std::size_t>(index)];
    CGFloat top = bounds().minY() + contentInset().top;
    CGFloat lowest = section.bottom - section.footer - rect.height();
    // For example, a header at 100 and 28 tall, whose rows end at 600, with a top inset of 0: at a
    // scroll of 300, y = max(100, min(300, 572)) = 300, so it is pinned; at 590, y = min(590, 572)
    // = 572, and it moves up with the last row.
    CGFloat y = std::max(rect.minY(), std::min(top, lowest));
    if (y == rect.minY())
        return false;
    rect.origin.y = y;
    return true;
}

void UITableView::showSectionViews()
{
    CGRect visible = bounds();
    std::map<long, UIViewRef> kept;
    for (long index = 0; index < static_cast<long>(m_sections->size()); ++index) {
        for (bool header : { true, false }) {
            CGRect rect = header ? rectForHeaderInSection(index) : rectForFooterInSection(index);
            // The pinned position is worked out before the visibility test, so a header whose own
            // place has scrolled away stays shown at the top.
            bool pinned = header && m_style == UITableViewStyle::Plain && pinHeader(index, rect);
            if (rect.height() <= 0 || !rect.intersects(visible))
                continue;
            // One key per section and kind: 2 * index for the header, 2 * index + 1 for the
            // footer.
            long key = index * 2 + (header ? 0 : 1);
            UIViewRef view;
            if (auto found = m_sectionViews.extract(key))
                view = std::move(found.mapped());
            else if ((view = makeSectionView(index, header)))
                UIView::performWithoutAnimation([&] { addSubview(view); });
            if (!view)
                continue;
            UIView::performWithoutAnimation([&] {
                view->setFrame(rect);
                if (auto label = view->viewWithTag(1)) {
                    bool grouped = m_style == UITableViewStyle::Grouped;
                    CGFloat labelHeight = 20;
                    // Grouped headers keep the label 6 above their bottom, grouped footers 6 below
                    // their top, and plain ones centre it. A 38-tall grouped header gives y = 38 -
                    // 20 - 6 = 12.
                    CGFloat y = grouped && header ? rect.height() - labelHeight - 6 : grouped ? 6 : (rect.height() - labelHeight) / 2;
                    label->setFrame({ textInset, y, std::max<CGFloat>(0, rect.width() - 2 * textInset), labelHeight });
                }
            });
            if (pinned)
                bringSubviewToFront(view.get());
            kept[key] = view;
        }
    }
    // What is left here scrolled away; such views are dropped, not reused, and are built anew when
    // they come back.
    for (const auto& [key, view] : m_sectionViews)
        view->removeFromSuperview();
    m_sectionViews = std::move(kept);
}

void UITableView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    // Keeps the table alive until this method returns, even if a callback drops its last other
    // owner.
    auto keep = shared_from_this();
    if (m_reloadPending) {
        m_reloadPending = false;
        auto cells = std::move(m_visibleCells);
        // A moved-from map is valid but its contents are unspecified, so it is cleared before
        // recycling.
        m_visibleCells.clear();
        for (const auto& [path, cell] : cells)
            recycleCell(path, cell);
        for (const auto& [key, view] : m_sectionViews)
            view->removeFromSuperview();
        m_sectionViews.clear();
        m_sections.reset();
        readIfNeeded();
        // Selections beyond the new row counts are dropped; paths in removed sections go too,
        // because such sections read as having 0 rows.
        std::erase_if(m_selected, [&](const NSIndexPath& path) { return path.row() >= numberOfRowsInSection(path.section); });
    }
    // Also catches a width change without a reload.
    readIfNeeded();
    showRows();
    showSectionViews();
}
