#pragma once

#include "UIKit/Lists/NSIndexPath.h"
#include "UIKit/UIScrollView.h"

#include <optional>
#include <set>

// The tapping and selection the table and collection views share. A touch on an item highlights
// it while the finger is down; lifting the finger without having moved it further than `tapSlop`
// selects the item once the delegate agrees and deselects the others, telling the delegate of
// each, or, with multiple selection, toggles it. Programmatic selection leaves the delegate out.
class SelectableListView : public UIScrollView {
public:
    using UIScrollView::UIScrollView;

    bool allowsSelection() const { return m_allowsSelection; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }

    // What a tap on an item does, split at the finger's lift. `point` in this view's coordinates.
    void beginTouchAt(CGPoint point);
    void endTouch(bool selects);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    // How far a finger may move and still tap.
    static constexpr CGFloat tapSlop = 10;

protected:
    // The item under `point`, in this view's coordinates.
    virtual std::optional<NSIndexPath> itemAtPoint(CGPoint point) = 0;
    // Whether the item is in the list as last read from the data source.
    virtual bool hasItem(const NSIndexPath& indexPath) = 0;
    // The item's cell, while it is shown, draws the state.
    virtual void showHighlighted(const NSIndexPath& indexPath, bool highlighted) = 0;
    virtual void showSelected(const NSIndexPath& indexPath, bool selected) = 0;

    // The delegate's part in a tap.
    virtual bool shouldHighlight(const NSIndexPath&) { return true; }
    virtual void didHighlight(const NSIndexPath&) { }
    virtual void didUnhighlight(const NSIndexPath&) { }
    // The item a tap on `indexPath` selects; none selects nothing.
    virtual std::optional<NSIndexPath> willSelect(const NSIndexPath& indexPath) { return indexPath; }
    virtual void didSelect(const NSIndexPath&) { }
    virtual void didDeselect(const NSIndexPath&) { }

    void setItemSelected(const NSIndexPath& indexPath, bool selected);
    // Deselects every item but `kept`, without a word to the delegate.
    void deselectAllBut(const std::optional<NSIndexPath>& kept = std::nullopt);

    std::set<NSIndexPath> m_selected;
    bool m_allowsSelection { true };
    bool m_allowsMultipleSelection { false };

private:
    void userSelect(const NSIndexPath& tapped);

    std::optional<NSIndexPath> m_touchedItem;
    CGPoint m_touchStart {};
};
