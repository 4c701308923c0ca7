/*
 * Keeps a scrolling set of item and supplementary views in step with a layout and a weakly held
 * data source. reloadData only marks a reload. The next layoutSubviews then recycles every shown
 * view, reads the counts once into m_counts and drops selections past the new ends. It has the
 * layout prepared again before showElements asks the layout for the elements inside the bounds.
 * showElements keeps views whose index path (or kind and path) is still in the rect, returns the
 * rest to the pools and asks the data source for the missing ones, which it builds by dequeueing
 * from those same pools. Selection and highlight arrive through the SelectableListView hooks, and
 * each is passed on to the weakly held delegate.
 */
#include "UIKit/Lists/UICollectionView.h"

#include "Foundation/Print.h"
#include "UIKit/Lists/SubviewSlot.h"

#include <algorithm>
#include <cmath>

namespace {

// Formats an index path for the printed messages, e.g. section 1, item 4 gives "(section 1, item
// 4)".
std::string describe(const NSIndexPath& path)
{
    return "(section " + std::to_string(path.section) + ", item " + std::to_string(path.item) + ")";
}

}

// Goes through setCollectionViewLayout so that a null layout is replaced by a default one and is
// attached and invalidated like any other.
UICollectionView::UICollectionView(const CGRect& frame, UICollectionViewLayoutRef layout)
    : SelectableListView(frame)
{
    setCollectionViewLayout(std::move(layout));
}

// Clears the layout's pointer back to this view, since the layout is shared and may be held
// elsewhere after this view is gone.
UICollectionView::~UICollectionView()
{
    if (m_layout)
        m_layout->setCollectionView(nullptr);
}

// Detaches the old layout before attaching the new one, and invalidates the new one so that the
// next prepareLayoutIfNeeded runs prepareLayout for it.
void UICollectionView::setCollectionViewLayout(UICollectionViewLayoutRef layout)
{
    if (m_layout)
        m_layout->setCollectionView(nullptr);
    m_layout = layout ? std::move(layout) : std::make_shared<UICollectionViewLayout>();
    m_layout->setCollectionView(this);
    m_layout->invalidateLayout();
}

// Only a weak reference is kept; reloadData defers the actual reading of counts and cells to the
// next layout pass.
void UICollectionView::setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

// The layout is invalidated because a flow layout reads sizes, insets and spacings from the
// delegate when it is also a UICollectionViewDelegateFlowLayout.
void UICollectionView::setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate)
{
    m_delegate = delegate;
    UIScrollView::setDelegate(delegate);
    m_layout->invalidateLayout();
}

void UICollectionView::registerClass(std::function<UICollectionViewCellRef()> factory, const std::string& identifier)
{
    m_cellPool.registerFactory(identifier, std::move(factory));
}

void UICollectionView::registerClassForSupplementaryViewOfKind(std::function<UICollectionReusableViewRef()> factory,
    const std::string& kind, const std::string& identifier)
{
    m_supplementaryPools[kind].registerFactory(identifier, std::move(factory));
}

// The index path is not used; the cell comes only from the pool for the identifier.
UICollectionViewCellRef UICollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier, const NSIndexPath&)
{
    return m_cellPool.takeRegistered(identifier, "UICollectionView");
}

UICollectionReusableViewRef UICollectionView::dequeueReusableSupplementaryViewOfKind(const std::string& kind,
    const std::string& identifier, const NSIndexPath&)
{
    return m_supplementaryPools[kind].takeRegistered(identifier, "UICollectionView (" + kind + ")");
}

// Resetting m_counts makes a count query made before the next layout read the data source again;
// the shown views stay until layoutSubviews handles m_reloadPending.
void UICollectionView::reloadData()
{
    m_reloadPending = true;
    m_counts.reset();
    setNeedsLayout();
}

// Counts are read at most once per reset. An empty vector is stored first, so with no data source
// the view has zero sections and does not ask again until the next reset. Negative counts are
// printed and treated as 0; e.g. -2 sections show none.
void UICollectionView::readCountsIfNeeded()
{
    if (m_counts)
        return;
    m_counts.emplace();
    auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return;
    long sections = dataSource->numberOfSectionsInCollectionView(*this);
    if (sections < 0) {
        print("UICollectionView: the data source gave", sections, "sections; showing none");
        sections = 0;
    }
    m_counts->reserve(static_cast<std::size_t>(sections));
    for (long section = 0; section < sections; ++section) {
        long items = dataSource->collectionViewNumberOfItemsInSection(*this, section);
        if (items < 0) {
            print("UICollectionView: the data source gave", items, "items in section", section, "; showing none");
            items = 0;
        }
        m_counts->push_back(items);
    }
}

long UICollectionView::numberOfSections()
{
    readCountsIfNeeded();
    return static_cast<long>(m_counts->size());
}

// A section outside the read counts has 0 items, so callers need no separate section check.
long UICollectionView::numberOfItemsInSection(long section)
{
    readCountsIfNeeded();
    if (section < 0 || section >= static_cast<long>(m_counts->size()))
        return 0;
    return (*m_counts)[static_cast<std::size_t>(section)];
}

// An unknown section reports 0 items, so any item in it fails; e.g. section 5 when there are 3
// sections prints "3 sections, 0 items in that section".
bool UICollectionView::isValid(const NSIndexPath& indexPath, const char* operation)
{
    if (indexPath.item >= 0 && indexPath.item < numberOfItemsInSection(indexPath.section))
        return true;
    print("UICollectionView:", operation, "with the index path", describe(indexPath), "out of range:", numberOfSections(),
        "sections,", numberOfItemsInSection(indexPath.section), "items in that section");
    return false;
}

// The layout is prepared again when it is invalid, or when the bounds size differs from the size
// it was last prepared for and the layout asks to be redone for that change. prepareLayout and
// didPrepare run before the content size is read from the layout.
void UICollectionView::prepareLayoutIfNeeded()
{
    readCountsIfNeeded();
    if (m_layout->isValid() && !(bounds().size != m_preparedSize && m_layout->shouldInvalidateLayoutForBoundsChange(bounds())))
        return;
    m_preparedSize = bounds().size;
    m_layout->prepareLayout();
    m_layout->didPrepare();
    setContentSize(m_layout->collectionViewContentSize());
    // A shrunk content must not leave the view scrolled past its end, showing nothing.
    CGPoint offset = contentOffset();
    CGPoint maximum = maximumContentOffset();
    // Only the upper limit is pulled in, and not during a drag; e.g. a y offset of 600 with a new
    // maximum of 100 becomes 100, while x stays if it is in range.
    if (!isDragging() && (offset.x > maximum.x || offset.y > maximum.y))
        setContentOffset({ std::min(offset.x, maximum.x), std::min(offset.y, maximum.y) });
}

// Looks only at shown cells, so an item that exists but lies outside the bounds gives null.
UICollectionViewCellRef UICollectionView::cellForItemAtIndexPath(const NSIndexPath& indexPath) const
{
    auto found = m_visibleCells.find(indexPath);
    return found == m_visibleCells.end() ? nullptr : found->second;
}

// Cells come in the key order of m_visibleCells, the same order indexPathsForVisibleItems uses.
std::vector<UICollectionViewCellRef> UICollectionView::visibleCells() const
{
    std::vector<UICollectionViewCellRef> cells;
    for (const auto& [path, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems() const
{
    std::vector<NSIndexPath> paths;
    for (const auto& [path, cell] : m_visibleCells)
        paths.push_back(path);
    return paths;
}

// A linear search by object identity over the shown cells; a cell waiting in a pool gives nullopt.
std::optional<NSIndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell& cell) const
{
    for (const auto& [path, shown] : m_visibleCells) {
        if (shown.get() == &cell)
            return path;
    }
    return std::nullopt;
}

// Asks the layout for a 1 by 1 rect centred on the point, then returns the first cell whose frame
// contains the point; supplementary views are ignored.
std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point)
{
    prepareLayoutIfNeeded();
    for (const auto& attributes : m_layout->layoutAttributesForElementsInRect({ point.x - 0.5, point.y - 0.5, 1, 1 })) {
        if (attributes.representedElementCategory == UICollectionElementCategory::Cell && attributes.frame.contains(point))
            return attributes.indexPath;
    }
    return std::nullopt;
}

std::optional<UICollectionViewLayoutAttributes> UICollectionView::layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath)
{
    prepareLayoutIfNeeded();
    return m_layout->layoutAttributesForItemAtIndexPath(indexPath);
}

// On each axis the first flag set wins in the order left, centred, right, and top, centred,
// bottom. Example: an item spanning x 500 to 600 in bounds 300 wide, centred horizontally, gives x
// = 550 - 150 = 400 before clamping to the minimum and maximum offsets.
void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& indexPath, unsigned position, bool animated)
{
    if (!isValid(indexPath, "scrollToItemAtIndexPath"))
        return;
    auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes)
        return;
    CGRect item = attributes->frame;
    CGSize size = bounds().size;
    CGPoint offset = contentOffset();
    if (position & UICollectionViewScrollPositionLeft)
        offset.x = item.minX();
    else if (position & UICollectionViewScrollPositionCenteredHorizontally)
        offset.x = item.midX() - size.width / 2;
    else if (position & UICollectionViewScrollPositionRight)
        offset.x = item.maxX() - size.width;
    if (position & UICollectionViewScrollPositionTop)
        offset.y = item.minY();
    else if (position & UICollectionViewScrollPositionCenteredVertically)
        offset.y = item.midY() - size.height / 2;
    else if (position & UICollectionViewScrollPositionBottom)
        offset.y = item.maxY() - size.height;
    CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
    offset = { std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y) };
    setContentOffset(offset, animated);
}

// Turning selection off also deselects every selected item.
void UICollectionView::setAllowsSelection(bool allows)
{
    m_allowsSelection = allows;
    if (!allows)
        deselectAllBut();
}

// When more than one item is selected, only the first in the set's order stays selected.
void UICollectionView::setAllowsMultipleSelection(bool allows)
{
    m_allowsMultipleSelection = allows;
    if (!allows && m_selected.size() > 1)
        deselectAllBut(*m_selected.begin());
}

// A null index path clears the selection even when selection is disallowed. With single selection,
// the other items are deselected before the new one is set. Scrolling happens only when a position
// other than none is given.
void UICollectionView::selectItemAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated, unsigned position)
{
    if (!indexPath) {
        deselectAllBut();
        return;
    }
    if (!m_allowsSelection || !isValid(*indexPath, "selectItemAtIndexPath"))
        return;
    if (!m_allowsMultipleSelection)
        deselectAllBut(*indexPath);
    setItemSelected(*indexPath, true);
    if (position != UICollectionViewScrollPositionNone)
        scrollToItemAtIndexPath(*indexPath, position, animated);
}

// Neither validates the path nor uses the animated flag.
void UICollectionView::deselectItemAtIndexPath(const NSIndexPath& indexPath, bool)
{
    setItemSelected(indexPath, false);
}

// The same range test as isValid, without printing.
bool UICollectionView::hasItem(const NSIndexPath& indexPath)
{
    return indexPath.item >= 0 && indexPath.item < numberOfItemsInSection(indexPath.section);
}

// Only shown cells are updated here; a cell that enters later gets its selected state in
// showElements.
void UICollectionView::showHighlighted(const NSIndexPath& indexPath, bool highlighted)
{
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setHighlighted(highlighted);
}

void UICollectionView::showSelected(const NSIndexPath& indexPath, bool selected)
{
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(selected);
}

// Without a delegate every item may be highlighted.
bool UICollectionView::shouldHighlight(const NSIndexPath& indexPath)
{
    auto delegate = m_delegate.lock();
    return !delegate || delegate->collectionViewShouldHighlightItemAt(*this, indexPath);
}

void UICollectionView::didHighlight(const NSIndexPath& indexPath)
{
    if (auto delegate = m_delegate.lock())
        delegate->collectionViewDidHighlightItemAt(*this, indexPath);
}

void UICollectionView::didUnhighlight(const NSIndexPath& indexPath)
{
    if (auto delegate = m_delegate.lock())
        delegate->collectionViewDidUnhighlightItemAt(*this, indexPath);
}

// Returning nullopt vetoes the selection; without a delegate the path is accepted as is.
std::optional<NSIndexPath> UICollectionView::willSelect(const NSIndexPath& indexPath)
{
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->collectionViewShouldSelectItemAt(*this, indexPath))
        return std::nullopt;
    return indexPath;
}

void UICollectionView::didSelect(const NSIndexPath& indexPath)
{
    if (auto delegate = m_delegate.lock())
        delegate->collectionViewDidSelectItemAt(*this, indexPath);
}

void UICollectionView::didDeselect(const NSIndexPath& indexPath)
{
    if (auto delegate = m_delegate.lock())
        delegate->collectionViewDidDeselectItemAt(*this, indexPath);
}

// Inserted at index 0, below every cell; its frame is set to the bounds in layoutSubviews.
void UICollectionView::setBackgroundView(UIViewRef view)
{
    replaceSubviewInSlot(m_backgroundView, std::move(view), [&](const UIViewRef& added) { insertSubview(added, 0); });
    setNeedsLayout();
}

// The delegate hears of the end of display before the cell goes into the pool, so it still sees
// the cell before any reuse.
void UICollectionView::recycleCell(const NSIndexPath& indexPath, const UICollectionViewCellRef& cell)
{
    cell->removeFromSuperview();
    if (auto delegate = m_delegate.lock())
        delegate->collectionViewDidEndDisplayingCell(*this, *cell, indexPath);
    m_cellPool.put(cell);
}

// The maps are moved out and cleared first, so delegate callbacks during recycling see no shown
// elements; clear() is called because a moved-from map's contents are unspecified.
void UICollectionView::recycleAll()
{
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (const auto& [path, cell] : cells)
        recycleCell(path, cell);
    auto supplementary = std::move(m_visibleSupplementary);
    m_visibleSupplementary.clear();
    for (const auto& [key, view] : supplementary) {
        view->removeFromSuperview();
        m_supplementaryPools[key.first].put(view);
    }
}

// A missing cell is printed and the item is left without a view; it is asked for again when it
// enters the bounds on a later pass.
UICollectionViewCellRef UICollectionView::cellFromDataSource(const NSIndexPath& indexPath)
{
    auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return nullptr;
    auto cell = dataSource->collectionViewCellForItemAt(*this, indexPath);
    if (!cell)
        print("UICollectionView: the data source gave no cell for", describe(indexPath), "; the item stays empty");
    return cell;
}

UICollectionReusableViewRef UICollectionView::supplementaryFromDataSource(const std::string& kind, const NSIndexPath& indexPath)
{
    auto dataSource = m_dataSource.lock();
    return dataSource ? dataSource->collectionViewViewForSupplementaryElementOfKind(*this, kind, indexPath) : nullptr;
}

// Works in three passes. First, elements still in the bounds are moved by node handle from the old
// maps into new ones and given fresh attributes, and the others are noted as entering. Next,
// whatever is left in the old maps has left the bounds and goes back to the pools. Last, entering
// elements are built from the data source. The pointers held in `entering` point into `elements`,
// which is not changed while they are used.
void UICollectionView::showElements()
{
    CGRect visible = bounds();
    auto elements = m_layout->layoutAttributesForElementsInRect(visible);
    std::map<NSIndexPath, UICollectionViewCellRef> cells;
    std::map<SupplementaryKey, UICollectionReusableViewRef> supplementary;
    std::vector<std::pair<const UICollectionViewLayoutAttributes*, UICollectionReusableViewRef>> entering;
    for (const auto& attributes : elements) {
        if (attributes.representedElementCategory == UICollectionElementCategory::Cell) {
            // An item index at or past the count read for its section gets no cell.
            if (attributes.indexPath.item >= numberOfItemsInSection(attributes.indexPath.section))
                continue;
            // extract gives an empty handle, false in the test, when the path was not shown.
            if (auto found = m_visibleCells.extract(attributes.indexPath)) {
                found.mapped()->applyLayoutAttributes(attributes);
                cells.insert(std::move(found));
            } else {
                entering.push_back({ &attributes, nullptr });
            }
        } else {
            SupplementaryKey key { attributes.representedElementKind, attributes.indexPath };
            if (auto found = m_visibleSupplementary.extract(key)) {
                found.mapped()->applyLayoutAttributes(attributes);
                supplementary.insert(std::move(found));
            } else {
                entering.push_back({ &attributes, nullptr });
            }
        }
    }
    // Leaving elements go back first, so that entering ones can reuse them.
    for (const auto& [path, cell] : m_visibleCells)
        recycleCell(path, cell);
    for (const auto& [key, view] : m_visibleSupplementary) {
        view->removeFromSuperview();
        m_supplementaryPools[key.first].put(view);
    }
    m_visibleCells = std::move(cells);
    m_visibleSupplementary = std::move(supplementary);

    auto delegate = m_delegate.lock();
    for (auto& [attributes, view] : entering) {
        if (attributes->representedElementCategory == UICollectionElementCategory::Cell) {
            auto cell = cellFromDataSource(attributes->indexPath);
            if (!cell)
                continue;
            // Selection is applied here because showSelected reaches only cells that are already
            // shown.
            cell->setSelected(m_selected.count(attributes->indexPath) != 0);
            cell->applyLayoutAttributes(*attributes);
            if (delegate)
                delegate->collectionViewWillDisplayCell(*this, *cell, attributes->indexPath);
            m_visibleCells[attributes->indexPath] = cell;
            view = cell;
        } else {
            view = supplementaryFromDataSource(attributes->representedElementKind, attributes->indexPath);
            if (!view)
                continue;
            view->applyLayoutAttributes(*attributes);
            m_visibleSupplementary[{ attributes->representedElementKind, attributes->indexPath }] = view;
        }
        // The view is captured by copy as `added` for the block that adds it.
        UIView::performWithoutAnimation([&, added = view] { addSubview(added); });
    }
    // Cells built with constraints need them solved in their new place before they lay out.
    if (!entering.empty()) {
        // The layout engine may be absent; solving runs only when some element entered.
        if (auto* engine = UIView::layoutEngine())
            engine->solve(*this);
    }
}

// m_inLayout stops a nested call made by work inside this pass from running the pass again. `keep`
// holds a reference to this view while data source and delegate calls run, which requires the view
// to be owned by a shared_ptr, as make does.
void UICollectionView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    if (m_inLayout)
        return;
    m_inLayout = true;
    auto keep = shared_from_this();
    if (m_reloadPending) {
        m_reloadPending = false;
        // Every shown view is recycled before the counts are reread, so no view keeps an index
        // path from the old data.
        recycleAll();
        m_counts.reset();
        readCountsIfNeeded();
        // Selections past the new counts are dropped; e.g. (section 0, item 7) goes when section 0
        // now has 5 items, and any path in a section that no longer exists goes too.
        std::erase_if(m_selected, [&](const NSIndexPath& path) { return path.item >= numberOfItemsInSection(path.section); });
        // Forces prepareLayoutIfNeeded to redo the layout for the new counts even when the size is
        // unchanged.
        m_layout->markInvalid();
    }
    prepareLayoutIfNeeded();
    if (m_backgroundView)
        UIView::performWithoutAnimation([&] { m_backgroundView->setFrame(bounds()); });
    showElements();
    m_inLayout = false;
}
