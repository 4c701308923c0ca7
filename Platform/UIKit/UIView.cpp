/*
 * Implements views. Geometry and appearance are kept by the view's layer, and changes that matter
 * to layout are reported through layoutTreeDidChange and setNeedsLayout. A layout pass asks the
 * process-wide layout engine to solve at the view where the pass starts. It then walks the
 * subtree, running layoutSubviews where it is flagged, and the default layoutSubviews applies the
 * solved frames. Drawing arrives through the layer delegate's drawLayer, which sets the current
 * context and calls draw with the dirty rectangle. The file also holds hit testing, coordinate
 * conversion through the layers, and gesture recogniser ownership.
 */
#include "UIKit/UIView.h"

#include "QuartzCore/CARenderer.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/Gestures/UIGestureRecognizer.h"
#include "UIKit/LayoutItemRecord.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIViewAnimation.h"

#include <cairo.h>

#include <algorithm>

namespace {

// Never destroyed: views held by other process-wide objects are released after main and still reach it.
std::shared_ptr<UIViewLayoutEngine>& engine()
{
    static auto* current = new std::shared_ptr<UIViewLayoutEngine>;
    return *current;
}

// ScaleToFill and Redraw both fall to Resize; Redraw differs only in boundsSizeMayHaveChanged
// asking for a new drawing.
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

// A null layer is replaced by a plain one, so m_layer is never null.
UIView::UIView(const CGRect& frame, CALayerRef layer)
    : m_layer(layer ? std::move(layer) : CALayer::make())
{
    // The layer calls back into this view for drawing (drawLayer) and for change actions
    // (actionForLayer).
    m_layer->setDelegate(this);
    m_layer->setContentsScale(UIScreen::main()->scale());
    m_layer->setNeedsDisplay();
    // Setting the first frame without animation keeps a view made inside an animation block from
    // animating in from an empty frame.
    UIView::performWithoutAnimation([&] { m_layer->setFrame(frame); });
}

UIView::~UIView()
{
    // The layer is shared and may outlive the view, so it must stop calling back into it.
    m_layer->setDelegate(nullptr);
    for (auto& subview : m_subviews)
        subview->m_superview.reset();
}

void UIView::setFrame(const CGRect& frame)
{
    // Captured before the layer changes, so that boundsSizeMayHaveChanged can compare sizes.
    CGSize oldSize = bounds().size;
    m_layer->setFrame(frame);
    placementDidChange();
    boundsSizeMayHaveChanged(oldSize);
}

// A change of origin alone, such as a scroll offset, does not mark the view for layout.
void UIView::setBounds(const CGRect& bounds)
{
    CGSize oldSize = this->bounds().size;
    m_layer->setBounds(bounds);
    boundsSizeMayHaveChanged(oldSize);
}

void UIView::setCenter(CGPoint center)
{
    m_layer->setPosition(center);
    placementDidChange();
}

void UIView::setHidden(bool hidden)
{
    // Captured before the change, so setting the same value again does not disturb the layout
    // tree.
    bool changed = hidden != isHidden();
    m_layer->setHidden(hidden);
    if (changed && layoutRecord())
        layoutTreeDidChange();
}

void UIView::setTranslatesAutoresizingMaskIntoConstraints(bool value)
{
    if (value == m_translatesAutoresizingMask)
        return;
    m_translatesAutoresizingMask = value;
    if (layoutRecord())
        layoutTreeDidChange();
}

// The layout engine reads where a view stands only for views it does not place itself.
void UIView::placementDidChange()
{
    auto& record = layoutRecord();
    // A view without a record, or one that the engine places itself (Free), reports nothing.
    if (record && record->anchoring != LayoutItemRecord::Anchoring::Free)
        layoutTreeDidChange();
}

void UIView::boundsSizeMayHaveChanged(CGSize oldSize)
{
    // Equal sizes return at once, so moving a view does not redo its layout or drawing.
    if (bounds().size == oldSize)
        return;
    placementDidChange();
    setNeedsLayout();
    if (m_contentMode == UIViewContentMode::Redraw)
        m_layer->setNeedsDisplay();
}

void UIView::setBackgroundColor(UIColorRef color)
{
    m_backgroundColor = color;
    // A null colour clears the layer's background.
    m_layer->setBackgroundColor(color ? color->cgColor() : nullptr);
}

void UIView::setContentMode(UIViewContentMode mode)
{
    m_contentMode = mode;
    m_layer->setContentsGravity(gravityOf(mode));
}

UIColorRef UIView::tintColor() const
{
    // The nearest view up the tree with a tint of its own decides.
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
        // Subviews with a tint of their own keep it, so neither they nor their subtrees are told.
        if (!subview->m_tintColor)
            subview->propagateTintChange();
    }
}

void UIView::setLayoutEngine(std::shared_ptr<UIViewLayoutEngine> layoutEngine) { engine() = std::move(layoutEngine); }
UIViewLayoutEngine* UIView::layoutEngine() { return engine().get(); }

void UIView::layoutIfNeeded()
{
    // A view laid out before anything was inserted into it must know its constructor's subviews,
    // whose changes mark this tree.
    linkSubviewsAddedDuringConstruction();
    // Without an engine, the walk below still runs any custom layoutSubviews.
    if (auto current = engine())
        current->solve(*this);
    layoutSubtree();
}

void UIView::layoutSubtree()
{
    // Null for a view not made as a shared object; it then has no owner to lose during the pass.
    auto keep = weak_from_this().lock();
    if (m_needsLayout) {
        // Cleared before layoutSubviews, so a setNeedsLayout made during it still holds for the
        // next pass.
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
    // The current size is offered, and the origin is kept.
    CGSize size = sizeThatFits(bounds().size);
    CGRect f = frame();
    setFrame({ f.origin, size });
}

void UIView::invalidateIntrinsicContentSize()
{
    intrinsicContentSizeDidChange();
    // The parent is flagged too, since its layout places this view by its intrinsic size.
    if (auto parent = superview())
        parent->setNeedsLayout();
    setNeedsLayout();
}

void UIView::setNeedsDisplay() { m_layer->setNeedsDisplay(); }

void UIView::setNeedsDisplayInRect(const CGRect& rect) { m_layer->setNeedsDisplayInRect(rect); }

void UIView::draw(const CGRect&) { }

void UIView::drawLayer(CALayer&, CGContext& context)
{
    UIGraphicsPushContext(CGContext::wrap(context.cairo()));
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The clip extents give the region being redrawn. A clip from (10, 10) to (30, 40) gives {10,
    // 10, 20, 30}, and an empty intersection with the bounds falls back to the whole bounds.
    cairo_clip_extents(context.cairo(), &x0, &y0, &x1, &y1);
    CGRect dirty = bounds().intersection({ x0, y0, x1 - x0, y1 - y0 });
    draw(dirty.isNull() ? bounds() : dirty);
    UIGraphicsPopContext();
}

std::optional<std::shared_ptr<CAAnimation>> UIView::actionForLayer(CALayer&, const std::string& key)
{
    // Outside an animation block a view's layer changes at once.
    return viewAnimationForKey(key);
}

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, UIEvent* event)
{
    // Tested before the subviews, so a rejected view also hides its whole subtree from touches.
    if (!m_userInteractionEnabled || isHidden() || alpha() < 0.01 || !pointInside(point, event))
        return nullptr;
    linkSubviewsAddedDuringConstruction();
    // A copy: a subview's hitTest may change the tree.
    auto children = m_subviews;
    // The last subview is frontmost, so it is asked first and the first hit wins; the point is
    // moved into each subview's coordinates.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto& subview = *it;
        if (auto hit = subview->hitTest(subview->convertPointFromView(point, this), event))
            return hit;
    }
    // Null for a view not made as a shared object.
    return weak_from_this().lock();
}

std::shared_ptr<UIResponder> UIView::nextResponder() const
{
    // The controller comes first as long as it is alive.
    if (auto controller = m_viewController.lock())
        return controller;
    return superview();
}

std::shared_ptr<UIWindow> UIView::window() const
{
    const UIView* root = this;
    while (auto parent = root->m_superview.lock())
        root = parent.get();
    auto window = dynamic_cast<const UIWindow*>(root);
    if (!window)
        return nullptr;
    // Null when the window was not made as a shared object.
    return std::const_pointer_cast<UIWindow>(std::static_pointer_cast<const UIWindow>(window->weak_from_this().lock()));
}

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer)
{
    if (!recognizer)
        return;
    // A recogniser has one view: it is taken from its previous owner first.
    if (auto owner = recognizer->view(); owner && owner.get() != this)
        owner->removeGestureRecognizer(recognizer.get());
    if (std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer) != m_gestureRecognizers.end())
        return;
    m_gestureRecognizers.push_back(recognizer);
    recognizer->setView(shared_from_this());
}

void UIView::removeGestureRecognizer(const UIGestureRecognizer* recognizer)
{
    auto found = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), [&](const auto& r) { return r.get() == recognizer; });
    if (found == m_gestureRecognizers.end())
        return;
    // Held until setView(nullptr), since erasing may drop the last reference.
    auto removed = *found;
    m_gestureRecognizers.erase(found);
    removed->setView(nullptr);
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
        // Both corners are converted from the root and then standardized: corners landing at (50,
        // 20) and (10, 60) give {10, 20, 40, 40}.
        return CGRect { origin, { corner.x - origin.x, corner.y - origin.y } }.standardized();
    }
    return view->convertRectToView(rect, this);
}

CGImageRef UIView::renderImage(CGFloat scale)
{
    // Lays out first so that the picture shows the current frames; a scale of 0 or below uses the
    // screen's.
    layoutIfNeeded();
    return CARenderer::renderImage(*m_layer, scale > 0 ? scale : UIScreen::main()->scale());
}
