#pragma once

#include "UIKit/NSLayoutAnchor.h"
#include "UIKit/UIGeometry.h"

#include <cstddef>
#include <memory>

class UIView;
struct LayoutItemRecord;

// What constraints relate: a view or a layout guide. Gives the anchors; the layout engine keeps the
// item's variables in a record that lives as long as the item does.
class LayoutItem {
public:
    virtual ~LayoutItem();

    NSLayoutXAxisAnchor leadingAnchor() { return { weakItem(), NSLayoutAttribute::Leading }; }
    NSLayoutXAxisAnchor trailingAnchor() { return { weakItem(), NSLayoutAttribute::Trailing }; }
    NSLayoutXAxisAnchor leftAnchor() { return { weakItem(), NSLayoutAttribute::Left }; }
    NSLayoutXAxisAnchor rightAnchor() { return { weakItem(), NSLayoutAttribute::Right }; }
    NSLayoutXAxisAnchor centerXAnchor() { return { weakItem(), NSLayoutAttribute::CenterX }; }
    NSLayoutYAxisAnchor topAnchor() { return { weakItem(), NSLayoutAttribute::Top }; }
    NSLayoutYAxisAnchor bottomAnchor() { return { weakItem(), NSLayoutAttribute::Bottom }; }
    NSLayoutYAxisAnchor centerYAnchor() { return { weakItem(), NSLayoutAttribute::CenterY }; }
    NSLayoutDimension widthAnchor() { return { weakItem(), NSLayoutAttribute::Width }; }
    NSLayoutDimension heightAnchor() { return { weakItem(), NSLayoutAttribute::Height }; }

    // The view whose tree the item belongs to: the view itself, or a guide's owning view.
    virtual UIView* layoutOwner() = 0;
    std::weak_ptr<LayoutItem> weakItem();

    const std::shared_ptr<LayoutItemRecord>& layoutRecord() const { return m_layoutRecord; }
    void setLayoutRecord(std::shared_ptr<LayoutItemRecord> record) { m_layoutRecord = std::move(record); }

    // True for an item whose edges, seen from items inside it, are those of a content area of
    // its own (a scroll view's content) rather than its own rectangle.
    virtual bool laysOutContentArea() const { return false; }
    // The size the constraints give that content area, after each pass that solves it.
    virtual void contentAreaSizeWasSolved(CGSize size) { (void)size; }

    // Items gone while the layout engine still held a record for them; the engine sweeps those
    // records when this count moves.
    static std::size_t departedItemsWithRecords() { return s_departedWithRecords; }

private:
    static inline std::size_t s_departedWithRecords = 0;
    std::shared_ptr<LayoutItemRecord> m_layoutRecord;
};
