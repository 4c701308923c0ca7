/*
 * Implements a view's Auto Layout state: hugging and compression priorities, the lazily made safe
 * area guide, and its list of layout guides. Changes do not solve anything here. Each setter
 * records the value and calls layoutTreeDidChange, which walks up to the tree's root and sets the
 * mark there, so the next pass solves the tree again. Adding or removing a guide also bumps the
 * global structure generation.
 */
#include "UIKit/UIViewAutoLayout.h"

#include "UIKit/LayoutEngine.h"
#include "UIKit/LayoutItemRecord.h"
#include "UIKit/UIView.h"

#include <algorithm>
#include <cmath>

namespace {

UILayoutPriority clamped(UILayoutPriority priority)
{
    // NaN becomes required, and other values are clamped into [1, required]; for example 0 becomes
    // 1, and anything above required becomes required.
    return std::isnan(priority) ? UILayoutPriorityRequired : std::clamp(priority, 1.0f, UILayoutPriorityRequired);
}

}

UIView* UIViewAutoLayout::layoutOwner() { return static_cast<UIView*>(this); }

void UIViewAutoLayout::setContentHuggingPriority(UILayoutPriority priority, UILayoutConstraintAxis axis)
{
    m_hugging[index(axis)] = clamped(priority);
    intrinsicContentSizeDidChange();
}

void UIViewAutoLayout::setContentCompressionResistancePriority(UILayoutPriority priority, UILayoutConstraintAxis axis)
{
    m_resistance[index(axis)] = clamped(priority);
    intrinsicContentSizeDidChange();
}

void UIViewAutoLayout::intrinsicContentSizeDidChange()
{
    // Only a view that already has a layout record is flagged; a view without one marks nothing.
    if (auto& record = layoutRecord()) {
        record->intrinsicDirty = true;
        layoutTreeDidChange();
    }
}

void UIViewAutoLayout::layoutTreeDidChange()
{
    UIView* view = static_cast<UIView*>(this);
    // Climbs to the topmost superview, because the mark is read only on a tree's root.
    while (auto parent = view->superview())
        view = parent.get();
    view->m_layoutTreeChanged = true;
}

std::shared_ptr<UILayoutGuide> UIViewAutoLayout::safeAreaLayoutGuide()
{
    // Made once, and added through addLayoutGuide, so it also shows up in layoutGuides().
    if (!m_safeAreaGuide) {
        m_safeAreaGuide = UILayoutGuide::make();
        m_safeAreaGuide->markAsSafeAreaGuide();
        m_safeAreaGuide->setIdentifier("UIViewSafeAreaLayoutGuide");
        addLayoutGuide(m_safeAreaGuide);
    }
    return m_safeAreaGuide;
}

UIEdgeInsets UIViewAutoLayout::safeAreaInsets()
{
    // Host insets take precedence over solved ones, and a view without a layout record reports
    // zero insets.
    if (m_hostSafeAreaInsets)
        return *m_hostSafeAreaInsets;
    if (!layoutRecord())
        return {};
    return LayoutEngine::shared().solvedSafeAreaInsets(*static_cast<UIView*>(this));
}

void UIViewAutoLayout::setHostSafeAreaInsets(std::optional<UIEdgeInsets> insets)
{
    m_hostSafeAreaInsets = insets;
    layoutTreeDidChange();
    static_cast<UIView*>(this)->setNeedsLayout();
}

void UIViewAutoLayout::addLayoutGuide(const std::shared_ptr<UILayoutGuide>& guide)
{
    // A null guide or one already in the list is ignored, so the list never holds duplicates.
    if (!guide || std::find(m_layoutGuides.begin(), m_layoutGuides.end(), guide) != m_layoutGuides.end())
        return;
    // A guide has one owner: it is first taken out of any other view's list.
    if (auto previous = guide->owningView(); previous && previous.get() != static_cast<UIView*>(this))
        previous->removeLayoutGuide(guide.get());
    guide->setOwningView(static_cast<UIView*>(this)->shared_from_this());
    m_layoutGuides.push_back(guide);
    layoutStructureDidChange();
    layoutTreeDidChange();
}

void UIViewAutoLayout::removeLayoutGuide(const UILayoutGuide* guide)
{
    auto found = std::find_if(m_layoutGuides.begin(), m_layoutGuides.end(), [&](const auto& g) { return g.get() == guide; });
    if (found == m_layoutGuides.end())
        return;
    (*found)->setOwningView(nullptr);
    m_layoutGuides.erase(found);
    layoutStructureDidChange();
    layoutTreeDidChange();
}
