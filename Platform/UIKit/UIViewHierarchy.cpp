/*
 * Maintains the subview tree, keeping m_subviews and the layer's sublayers in the same order.
 * insertSubview is the one path for adding and reordering. For a view coming from elsewhere, it
 * sends the window-will-change and willMoveToSuperview callbacks, detaches the view, inserts it,
 * links the back pointer, and marks the layout structure and tree. It then sends didMove,
 * window-did-change and didAddSubview, refreshes an inherited tint, and requests layout. A subview
 * added before its parent is owned by a shared pointer stays unlinked until
 * linkSubviewsAddedDuringConstruction runs on first use.
 */
#include "UIKit/UIView.h"

#include "UIKit/Application/UIWindow.h"

#include <algorithm>

void UIView::addSubview(const std::shared_ptr<UIView>& view) { insertSubview(view, m_subviews.size()); }

void UIView::insertSubview(const std::shared_ptr<UIView>& given, std::size_t index)
{
    // A copy: `given` may be an element of m_subviews, which this rearranges.
    std::shared_ptr<UIView> view = given;
    // Refuses null, the view itself, and any ancestor of this view, which would make a cycle.
    if (!view || view.get() == this || isDescendantOfView(view.get()))
        return;
    linkSubviewsAddedDuringConstruction();
    view->linkSubviewsAddedDuringConstruction();
    // Reordering within the same parent only moves the entry and the layer, and sends no
    // callbacks.
    bool moving = view->superview().get() == this;
    if (moving) {
        auto found = std::find(m_subviews.begin(), m_subviews.end(), view);
        auto old = static_cast<std::size_t>(found - m_subviews.begin());
        m_subviews.erase(found);
        // Erasing shifts later entries down: moving B (old 1) to index 3 in [A,B,C,D] leaves
        // [A,C,D] with index 2, so B lands before D as asked.
        if (index > old)
            --index;
    }
    // Window changes are compared only for views arriving from another parent.
    auto oldWindow = moving ? nullptr : view->window();
    auto newWindow = moving ? nullptr : window();
    if (!moving) {
        if (oldWindow != newWindow)
            view->notifyWindowWillChange(newWindow.get());
        view->willMoveToSuperview(this);
        view->detachFromSuperview();
    }
    // An index past the end appends.
    index = std::min(index, m_subviews.size());
    // The layer goes below the layer of the subview it is inserted before, above other sublayers.
    if (index < m_subviews.size())
        m_layer->insertSublayerBelow(view->m_layer, m_subviews[index]->m_layer.get());
    else
        m_layer->addSublayer(view->m_layer);
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
    if (moving)
        return;
    view->m_superview = weak_from_this();
    // The weak pointer is empty while this parent is not yet owned by a shared pointer (during its
    // construction), so the link is deferred.
    if (view->m_superview.expired())
        m_hasUnlinkedSubviews = true;
    layoutStructureDidChange();
    layoutTreeDidChange();
    view->didMoveToSuperview();
    if (oldWindow != newWindow)
        view->notifyWindowDidChange();
    didAddSubview(view.get());
    // A view without its own tint takes it again from its new ancestors.
    if (!view->m_tintColor)
        view->propagateTintChange();
    setNeedsLayout();
    // Both the parent and the added view are marked for layout.
    view->setNeedsLayout();
}

// A subview added in a constructor, before a shared pointer owns its parent, cannot point back
// to it yet; the link is made as soon as the parent is owned and used.
void UIView::linkSubviewsAddedDuringConstruction()
{
    if (!m_hasUnlinkedSubviews)
        return;
    auto self = weak_from_this();
    if (self.expired())
        return;
    m_hasUnlinkedSubviews = false;
    // A subview marked as its own root while unlinked hands its mark to the tree it now joins.
    bool marked = false;
    for (auto& subview : m_subviews) {
        // Only subviews whose back pointer is still empty are linked here.
        if (!subview->m_superview.expired())
            continue;
        subview->m_superview = self;
        if (subview->layoutTreeChanged()) {
            subview->clearLayoutTreeChange();
            marked = true;
        }
    }
    if (marked)
        layoutTreeDidChange();
}

void UIView::insertSubviewAbove(const std::shared_ptr<UIView>& view, const UIView* sibling)
{
    auto found = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == sibling; });
    if (found == m_subviews.end())
        return addSubview(view);
    insertSubview(view, static_cast<std::size_t>(found - m_subviews.begin()) + 1);
}

void UIView::insertSubviewBelow(const std::shared_ptr<UIView>& view, const UIView* sibling)
{
    auto found = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == sibling; });
    // An unknown sibling puts the view at the back.
    if (found == m_subviews.end())
        return insertSubview(view, 0);
    insertSubview(view, static_cast<std::size_t>(found - m_subviews.begin()));
}

void UIView::detachFromSuperview()
{
    auto parent = superview();
    if (!parent)
        return;
    parent->willRemoveSubview(this);
    auto& siblings = parent->m_subviews;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](const auto& v) { return v.get() == this; }), siblings.end());
    m_layer->removeFromSuperlayer();
    m_superview.reset();
    layoutStructureDidChange();
    // Both the old tree's root and this view, now a root of its own, are marked for a new solve.
    parent->layoutTreeDidChange();
    layoutTreeDidChange();
    parent->setNeedsLayout();
}

void UIView::removeFromSuperview()
{
    if (!superview())
        return;
    // Holds this view, since the parent's list may own the last reference and erasing it must not
    // destroy the view during the call.
    auto keep = shared_from_this();
    auto oldWindow = window();
    if (oldWindow)
        notifyWindowWillChange(nullptr);
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    if (oldWindow)
        notifyWindowDidChange();
    if (!m_tintColor)
        propagateTintChange();
}

void UIView::bringSubviewToFront(const UIView* view)
{
    auto found = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == view; });
    if (found != m_subviews.end())
        insertSubview(*found, m_subviews.size());
}

void UIView::sendSubviewToBack(const UIView* view)
{
    auto found = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == view; });
    if (found == m_subviews.end())
        return;
    auto subview = *found;
    m_subviews.erase(found);
    m_subviews.insert(m_subviews.begin(), subview);
    // Below every sublayer, as the platform puts it.
    m_layer->insertSublayer(subview->m_layer, 0);
}

bool UIView::isDescendantOfView(const UIView* view) const
{
    // Includes the view itself, so a view counts as its own descendant.
    for (const UIView* current = this; current; current = current->m_superview.lock().get()) {
        if (current == view)
            return true;
    }
    return false;
}

std::shared_ptr<UIView> UIView::viewWithTag(int tag)
{
    // Depth-first, this view before its subviews, returning the first match in subview order.
    if (m_tag == tag)
        return weak_from_this().lock();
    for (auto& subview : m_subviews) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void UIView::notifyWindowWillChange(UIWindow* newWindow)
{
    // A copy: the callbacks may change the tree.
    auto children = m_subviews;
    willMoveToWindow(newWindow);
    for (auto& subview : children)
        subview->notifyWindowWillChange(newWindow);
}

void UIView::notifyWindowDidChange()
{
    auto children = m_subviews;
    // A view that leaves the screen can no longer take keys.
    if (!window() && isFirstResponder())
        resignFirstResponder();
    didMoveToWindow();
    for (auto& subview : children)
        subview->notifyWindowDidChange();
}
