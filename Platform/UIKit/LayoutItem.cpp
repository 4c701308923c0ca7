/*
 * Counts items that die while holding a layout record, and makes weak references through the
 * concrete view or guide.
 */
#include "UIKit/LayoutItem.h"

#include "UIKit/UILayoutGuide.h"
#include "UIKit/UIView.h"

LayoutItem::~LayoutItem()
{
    if (m_layoutRecord)
        ++s_departedWithRecords;
}

std::weak_ptr<LayoutItem> LayoutItem::weakItem()
{
    if (auto* view = dynamic_cast<UIView*>(this))
        return std::shared_ptr<LayoutItem>(view->weak_from_this().lock());
    if (auto* guide = dynamic_cast<UILayoutGuide*>(this))
        return std::shared_ptr<LayoutItem>(guide->weak_from_this().lock());
    // Any other kind of item gets an empty reference.
    return {};
}
