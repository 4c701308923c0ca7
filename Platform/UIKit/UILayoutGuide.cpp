#include "UIKit/UILayoutGuide.h"

#include "UIKit/LayoutEngine.h"
#include "UIKit/UIView.h"

CGRect UILayoutGuide::layoutFrame() const
{
    auto owner = m_owningView.lock();
    auto& own = layoutRecord();
    if (!owner || !own || !owner->layoutRecord())
        return {};
    auto& ownerRecord = owner->layoutRecord();
    // Like the frames of subviews: a scroll view's guides are placed in its content.
    double left = own->left.value() - ownerRecord->left.value();
    double top = own->top.value() - ownerRecord->top.value();
    double minX = LayoutEngine::toPixels(left), minY = LayoutEngine::toPixels(top);
    return { minX, minY, LayoutEngine::toPixels(left + own->width.value()) - minX, LayoutEngine::toPixels(top + own->height.value()) - minY };
}
