/*
 * Turns touches into highlight and selection: the start highlights the item under the finger, a
 * move past tapSlop or a cancel unhighlights it, and a lift unhighlights it and then selects
 * through the delegate hooks. m_touchedItem carries the item from the start of the touch to its
 * end.
 */
#include "UIKit/Lists/SelectableListView.h"

#include "UIKit/Events/UITouch.h"

#include <cmath>

void SelectableListView::beginTouchAt(CGPoint point)
{
    // Cleared first so a refused or missed touch leaves endTouch nothing to finish.
    m_touchedItem.reset();
    if (!m_allowsSelection)
        return;
    auto path = itemAtPoint(point);
    if (!path)
        return;
    // The delegate may let the last hold on the list go.
    auto keep = weak_from_this().lock();
    if (!shouldHighlight(*path))
        return;
    m_touchedItem = path;
    showHighlighted(*path, true);
    didHighlight(*path);
}

void SelectableListView::endTouch(bool selects)
{
    if (!m_touchedItem)
        return;
    auto keep = weak_from_this().lock();
    // Copied and cleared before any callback, so a nested endTouch from the delegate returns
    // early.
    NSIndexPath path = *m_touchedItem;
    m_touchedItem.reset();
    showHighlighted(path, false);
    didUnhighlight(path);
    // The list may have changed since the touch began.
    if (selects && hasItem(path))
        userSelect(path);
}

void SelectableListView::userSelect(const NSIndexPath& tapped)
{
    // With multiple selection, tapping a selected item deselects it without consulting willSelect.
    if (m_allowsMultipleSelection && m_selected.count(tapped)) {
        setItemSelected(tapped, false);
        didDeselect(tapped);
        return;
    }
    auto target = willSelect(tapped);
    if (!target || !hasItem(*target))
        return;
    if (!m_allowsMultipleSelection) {
        // A copy, since setItemSelected erases from m_selected during the loop; the target stays
        // selected.
        auto selected = m_selected;
        for (const auto& path : selected) {
            if (path == *target)
                continue;
            setItemSelected(path, false);
            didDeselect(path);
        }
    }
    setItemSelected(*target, true);
    didSelect(*target);
}

void SelectableListView::setItemSelected(const NSIndexPath& indexPath, bool selected)
{
    if (selected)
        m_selected.insert(indexPath);
    else
        m_selected.erase(indexPath);
    showSelected(indexPath, selected);
}

void SelectableListView::deselectAllBut(const std::optional<NSIndexPath>& kept)
{
    // With no kept item, every path differs from it and all are deselected.
    auto selected = m_selected;
    for (const auto& path : selected) {
        if (path != kept)
            setItemSelected(path, false);
    }
}

void SelectableListView::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    if (auto touch = touches.anyObject()) {
        m_touchStart = touch->locationInView(nullptr);
        beginTouchAt(touch->locationInView(this));
    }
}

void SelectableListView::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    auto touch = touches.anyObject();
    if (!touch)
        return;
    CGPoint now = touch->locationInView(nullptr);
    // A move of 6 and 8 gives exactly 10, still a tap; 6 and 9 gives about 10.8, which ends the
    // touch without selecting.
    if (std::hypot(now.x - m_touchStart.x, now.y - m_touchStart.y) > tapSlop)
        endTouch(false);
}

void SelectableListView::touchesEnded(const UITouchSet&, UIEvent*) { endTouch(true); }

void SelectableListView::touchesCancelled(const UITouchSet&, UIEvent*) { endTouch(false); }
