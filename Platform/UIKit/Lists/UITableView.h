/*
 * Declares a sectioned list view built on SelectableListView, overriding that class's hit-test,
 * validity, highlight and selection hooks with row-based versions. Content and per-row sizes come
 * from a data source and a delegate held only weakly, so either can be destroyed while the table
 * lives. Layout is cached per section as SectionGeometry in m_sections. On-screen cells are kept
 * in m_visibleCells by index path, and header and footer views in m_sectionViews. m_cellPool,
 * together with the registered factories, supplies the cells that the dequeue methods hand out.
 */
#pragma once

#include "UIKit/Lists/ReusableViewPool.h"
#include "UIKit/Lists/SelectableListView.h"
#include "UIKit/Lists/UITableViewCell.h"
#include "UIKit/Lists/UITableViewProtocols.h"

#include <map>
#include <set>

enum class UITableViewStyle { Plain, Grouped };
enum class UITableViewScrollPosition { None, Top, Middle, Bottom };
enum class UITableViewCellSeparatorStyle { None, SingleLine };

// A vertical list of rows in sections, with section headers and footers (titles or views).
// Only the rows inside the bounds exist as cells; row heights and counts are read at reloadData.
// Plain tables are white with full-width rows; grouped ones put their sections on the grouped
// background with a gap or a title above each.
class UITableView : public SelectableListView {
public:
    static std::shared_ptr<UITableView> make(const CGRect& frame, UITableViewStyle style = UITableViewStyle::Plain)
    {
        return std::make_shared<UITableView>(frame, style);
    }
    UITableView(const CGRect& frame, UITableViewStyle style);

    UITableViewStyle style() const { return m_style; }
    // lock() yields null once the data source has been destroyed, so the owner must keep it alive
    // for as long as the table shows it.
    std::shared_ptr<UITableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource);
    // Same weak ownership as the data source: null once the delegate is gone.
    std::shared_ptr<UITableViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate);

    CGFloat rowHeight() const { return m_rowHeight; }
    void setRowHeight(CGFloat height);
    CGFloat sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(CGFloat height);
    CGFloat sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(CGFloat height);
    UITableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style);
    UIColorRef separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(UIColorRef color);

    // The factory is what dequeueReusableCellWithIdentifier falls back on when no waiting cell
    // with that identifier exists.
    void registerClass(std::function<UITableViewCellRef()> factory, const std::string& identifier);
    template<typename Cell>
    void registerClass(const std::string& identifier)
    {
        // The identifier is captured by value, and Cell must be constructible from a cell style
        // and an identifier. Every cell made this way starts in the default style.
        registerClass([identifier] { return std::make_shared<Cell>(UITableViewCellStyle::Default, identifier); }, identifier);
    }
    // A waiting or registered cell; null when the identifier has neither (the caller makes one).
    UITableViewCellRef dequeueReusableCellWithIdentifier(const std::string& identifier);
    // As above, but an unregistered identifier throws NSInternalInconsistencyException.
    UITableViewCellRef dequeueReusableCellWithIdentifier(const std::string& identifier, const NSIndexPath& indexPath);

    void reloadData();
    long numberOfSections();
    long numberOfRowsInSection(long section);

    UITableViewCellRef cellForRowAtIndexPath(const NSIndexPath& indexPath) const;
    std::vector<UITableViewCellRef> visibleCells() const;
    std::vector<NSIndexPath> indexPathsForVisibleRows() const;
    std::optional<NSIndexPath> indexPathForCell(const UITableViewCell& cell) const;
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point);
    // In content coordinates; null for an index path out of range.
    CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath);
    CGRect rectForHeaderInSection(long section);
    CGRect rectForFooterInSection(long section);

    void scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position, bool animated);

    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    std::optional<NSIndexPath> indexPathForSelectedRow() const;
    // Builds a fresh vector from m_selected, so later selection changes do not alter a list
    // already returned.
    std::vector<NSIndexPath> indexPathsForSelectedRows() const { return { m_selected.begin(), m_selected.end() }; }
    // Programmatic: no delegate calls.
    void selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated, UITableViewScrollPosition position);
    void deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated);

    void layoutSubviews() override;

private:
    // Vertical layout of one section, cached so the index path, point and rect queries need not
    // ask the delegate again.
    struct SectionGeometry {
        CGFloat top { 0 };
        CGFloat header { 0 };
        CGFloat rowsTop { 0 };
        long rows { 0 };
        // Empty when every row has the table's row height.
        std::vector<CGFloat> rowEnds;
        CGFloat footer { 0 };
        CGFloat bottom { 0 };
    };

    bool isValid(const NSIndexPath& indexPath, const char* operation);
    void readIfNeeded();
    CGFloat rowTop(const SectionGeometry& section, long row) const;
    CGFloat rowBottom(const SectionGeometry& section, long row) const;
    long rowAt(const SectionGeometry& section, CGFloat y) const;
    void recycleCell(const NSIndexPath& indexPath, const UITableViewCellRef& cell);
    void showRows();
    void showSectionViews();
    bool pinHeader(long index, CGRect& rect);
    UIViewRef makeSectionView(long section, bool header);

    // Gives the base class's point lookups the same row hit-testing as the public
    // indexPathForRowAtPoint.
    std::optional<NSIndexPath> itemAtPoint(CGPoint point) override { return indexPathForRowAtPoint(point); }
    bool hasItem(const NSIndexPath& indexPath) override;
    void showHighlighted(const NSIndexPath& indexPath, bool highlighted) override;
    void showSelected(const NSIndexPath& indexPath, bool selected) override;
    bool shouldHighlight(const NSIndexPath& indexPath) override;
    std::optional<NSIndexPath> willSelect(const NSIndexPath& indexPath) override;
    void didSelect(const NSIndexPath& indexPath) override;
    void didDeselect(const NSIndexPath& indexPath) override;

    UITableViewStyle m_style;
    std::weak_ptr<UITableViewDataSource> m_dataSource;
    std::weak_ptr<UITableViewDelegate> m_delegate;
    ReusableViewPool<UITableViewCell> m_cellPool;
    // Matches the 44-point height that a UITableViewCell is created with.
    CGFloat m_rowHeight { 44 };
    CGFloat m_sectionHeaderHeight;
    CGFloat m_sectionFooterHeight;
    UITableViewCellSeparatorStyle m_separatorStyle { UITableViewCellSeparatorStyle::SingleLine };
    UIColorRef m_separatorColor;

    // Optional, so that "no layout computed yet" stays distinct from a computed layout with zero
    // sections.
    std::optional<std::vector<SectionGeometry>> m_sections;
    std::map<NSIndexPath, UITableViewCellRef> m_visibleCells;
    // Key: section * 2 + (0 header, 1 footer).
    std::map<long, UIViewRef> m_sectionViews;
    // Starts true, so a new table already has a reload pending.
    bool m_reloadPending { true };
    // -1 is a width that no layout can have, so it never equals a real laid-out width.
    CGFloat m_laidOutWidth { -1 };
};

using UITableViewRef = std::shared_ptr<UITableView>;
