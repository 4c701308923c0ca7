#include "UIKit/UIView.h"

#include "QuartzCore/CARenderer.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIViewAnimation.h"

#include <algorithm>

namespace {

std::shared_ptr<UIViewLayoutEngine>& engine()
{
    static std::shared_ptr<UIViewLayoutEngine> current;
    return current;
}

CALayerContentsGravity gravityOf(UIViewContentMode mode)
{
    using M = UIViewContentMode;
    using G = CALayerContentsGravity;
    switch (mode) {
    case M::ScaleAspectFit: return G::ResizeAspect;
    case M::ScaleAspectFill: return G::ResizeAspectFill;
    case M::Center: return G::Center;
    case M::Top: return G::Top;
    case M::Bottom: return G::Bottom;
    case M::Left: return G::Left;
    case M::Right: return G::Right;
    case M::TopLeft: return G::TopLeft;
    case M::TopRight: return G::TopRight;
    case M::BottomLeft: return G::BottomLeft;
    case M::BottomRight: return G::BottomRight;
    default: return G::Resize;
    }
}

}

UIView::UIView(const CGRect& frame)
    : UIView(frame, CALayer::make())
{
}

UIView::UIView(const CGRect& frame, CALayerRef layer)
    : m_layer(layer ? std::move(layer) : CALayer::make())
{
    m_layer->setDelegate(this);
    m_layer->setContentsScale(UIScreen::main()->scale());
    m_layer->setNeedsDisplay();
    UIView::performWithoutAnimation([&] { m_layer->setFrame(frame); });
}

UIView::~UIView()
{
    m_layer->setDelegate(nullptr);
    for (auto& subview : m_subviews)
        subview->m_superview.reset();
}

void UIView::setFrame(const CGRect& frame)
{
    CGSize oldSize = bounds().size;
    m_layer->setFrame(frame);
    boundsSizeMayHaveChanged(oldSize);
}

void UIView::setBounds(const CGRect& bounds)
{
    CGSize oldSize = this->bounds().size;
    m_layer->setBounds(bounds);
    boundsSizeMayHaveChanged(oldSize);
}

void UIView::boundsSizeMayHaveChanged(CGSize oldSize)
{
    if (bounds().size == oldSize)
        return;
    setNeedsLayout();
    if (m_contentMode == UIViewContentMode::Redraw)
        m_layer->setNeedsDisplay();
}

void UIView::setBackgroundColor(UIColorRef color)
{
    m_backgroundColor = color;
    m_layer->setBackgroundColor(color ? color->cgColor() : nullptr);
}

void UIView::setContentMode(UIViewContentMode mode)
{
    m_contentMode = mode;
    m_layer->setContentsGravity(gravityOf(mode));
}

UIColorRef UIView::tintColor() const
{
    for (const UIView* view = this; view; view = view->m_superview.lock().get()) {
        if (view->m_tintColor)
            return view->m_tintColor;
    }
    return UIColor::systemBlue();
}

void UIView::setTintColor(UIColorRef color)
{
    m_tintColor = std::move(color);
    propagateTintChange();
}

void UIView::propagateTintChange()
{
    tintColorDidChange();
    for (auto& subview : m_subviews) {
        if (!subview->m_tintColor)
            subview->propagateTintChange();
    }
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) { insertSubview(view, m_subviews.size()); }

void UIView::insertSubview(const std::shared_ptr<UIView>& given, std::size_t index)
{
    // A copy: `given` may be an element of m_subviews, which this rearranges.
    std::shared_ptr<UIView> view = given;
    if (!view || view.get() == this || isDescendantOfView(view.get()))
        return;
    bool moving = view->superview().get() == this;
    if (moving) {
        auto found = std::find(m_subviews.begin(), m_subviews.end(), view);
        auto old = static_cast<std::size_t>(found - m_subviews.begin());
        m_subviews.erase(found);
        if (index > old)
            --index;
    } else {
        view->willMoveToSuperview(this);
        view->detachFromSuperview();
    }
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
    view->didMoveToSuperview();
    didAddSubview(view.get());
    if (!view->m_tintColor)
        view->propagateTintChange();
    setNeedsLayout();
    view->setNeedsLayout();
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
    parent->setNeedsLayout();
}

void UIView::removeFromSuperview()
{
    if (!superview())
        return;
    auto keep = shared_from_this();
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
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
    for (const UIView* current = this; current; current = current->m_superview.lock().get()) {
        if (current == view)
            return true;
    }
    return false;
}

std::shared_ptr<UIView> UIView::viewWithTag(int tag)
{
    if (m_tag == tag)
        return shared_from_this();
    for (auto& subview : m_subviews) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void UIView::setLayoutEngine(std::shared_ptr<UIViewLayoutEngine> layoutEngine) { engine() = std::move(layoutEngine); }
UIViewLayoutEngine* UIView::layoutEngine() { return engine().get(); }

void UIView::layoutIfNeeded()
{
    if (auto current = engine())
        current->solve(*this);
    layoutSubtree();
}

void UIView::layoutSubtree()
{
    auto keep = shared_from_this();
    if (m_needsLayout) {
        m_needsLayout = false;
        layoutSubviews();
    }
    // A copy: layoutSubviews of a child may add or remove siblings.
    auto children = m_subviews;
    for (auto& subview : children)
        subview->layoutSubtree();
}

void UIView::layoutSubviews()
{
    if (auto current = engine())
        current->apply(*this);
}

void UIView::sizeToFit()
{
    CGSize size = sizeThatFits(bounds().size);
    CGRect f = frame();
    setFrame({ f.origin, size });
}

void UIView::invalidateIntrinsicContentSize()
{
    intrinsicContentSizeDidChange();
    if (auto parent = superview())
        parent->setNeedsLayout();
    setNeedsLayout();
}

void UIView::setNeedsDisplay() { m_layer->setNeedsDisplay(); }

void UIView::draw(const CGRect&) { }

void UIView::drawLayer(CALayer&, CGContext& context)
{
    UIGraphicsPushContext(CGContext::wrap(context.cairo()));
    draw(bounds());
    UIGraphicsPopContext();
}

std::optional<std::shared_ptr<CAAnimation>> UIView::actionForLayer(CALayer&, const std::string& key)
{
    // Outside an animation block a view's layer changes at once.
    return viewAnimationForKey(key);
}

std::shared_ptr<UIView> UIView::hitTest(CGPoint point)
{
    if (!m_userInteractionEnabled || isHidden() || alpha() < 0.01 || !pointInside(point))
        return nullptr;
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        auto subview = *it;
        if (auto hit = subview->hitTest(subview->convertPointFromView(point, this)))
            return hit;
    }
    return shared_from_this();
}

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const
{
    return m_layer->convertPointToLayer(point, view ? view->m_layer.get() : nullptr);
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const
{
    return m_layer->convertPointFromLayer(point, view ? view->m_layer.get() : nullptr);
}

CGRect UIView::convertRectToView(const CGRect& rect, const UIView* view) const
{
    return m_layer->convertRectToLayer(rect, view ? view->m_layer.get() : nullptr);
}

CGRect UIView::convertRectFromView(const CGRect& rect, const UIView* view) const
{
    if (!view) {
        CGPoint origin = convertPointFromView(rect.origin, nullptr);
        CGPoint corner = convertPointFromView({ rect.maxX(), rect.maxY() }, nullptr);
        return CGRect { origin, { corner.x - origin.x, corner.y - origin.y } }.standardized();
    }
    return view->convertRectToView(rect, this);
}

CGImageRef UIView::renderImage(CGFloat scale)
{
    layoutIfNeeded();
    return CARenderer::renderImage(*m_layer, scale > 0 ? scale : UIScreen::main()->scale());
}
