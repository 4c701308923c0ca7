#include "UIKit/UILayoutGuide.h"

#include "UIKit/LayoutItemRecord.h"
#include "UIKit/UIView.h"

CGRect UILayoutGuide::layoutFrame() const
{
    auto owner = m_owningView.lock();
    auto& own = layoutRecord();
    if (!owner || !own || !owner->layoutRecord())
        return {};
    auto& ownerRecord = owner->layoutRecord();
    CGPoint origin = owner->bounds().origin;
    return { origin.x + own->left.value() - ownerRecord->left.value(), origin.y + own->top.value() - ownerRecord->top.value(),
        own->width.value(), own->height.value() };
}
