#pragma once

#include "QuartzCore/CALayer.h"
#include "UIKit/Events/UIResponder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIGeometry.h"
#include "UIKit/UIViewAutoLayout.h"

#include <functional>
#include <memory>
#include <vector>

enum class UIViewContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight
};

enum UIViewAnimationOptions : unsigned {
    UIViewAnimationOptionNone = 0,
    UIViewAnimationOptionAllowUserInteraction = 1u << 1,
    UIViewAnimationOptionBeginFromCurrentState = 1u << 2,
    UIViewAnimationOptionRepeat = 1u << 3,
    UIViewAnimationOptionAutoreverse = 1u << 4,
    UIViewAnimationOptionCurveEaseInOut = 0u << 16,
    UIViewAnimationOptionCurveEaseIn = 1u << 16,
    UIViewAnimationOptionCurveEaseOut = 2u << 16,
    UIViewAnimationOptionCurveLinear = 3u << 16,
};

inline UIViewAnimationOptions operator|(UIViewAnimationOptions a, UIViewAnimationOptions b)
{
    return static_cast<UIViewAnimationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

class UIView;
class UIGestureRecognizer;
class UIWindow;

// Where Auto Layout plugs into layout passes: `solve` runs when a pass starts at a view,
// `apply` inside UIView::layoutSubviews, where the solved frames are given to the subviews.
class UIViewLayoutEngine {
public:
    virtual ~UIViewLayoutEngine() = default;
    virtual void solve(UIView& view) = 0;
    virtual void apply(UIView& view) = 0;
};

// A rectangle of the interface: a layer it owns, subviews it holds, layout, drawing, touches and
// animations. Views are shared objects: make them with make() or std::make_shared.
class UIView : public UIResponder, protected CALayerDelegate, public UIViewAutoLayout {
public:
    static std::shared_ptr<UIView> make(const CGRect& frame = {}) { return std::make_shared<UIView>(frame); }
    explicit UIView(const CGRect& frame = {});
    ~UIView() override;
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    const CALayerRef& layer() const { return m_layer; }

    // The view as a shared object (the responder's, typed).
    std::shared_ptr<UIView> shared_from_this() { return std::static_pointer_cast<UIView>(UIResponder::shared_from_this()); }
    std::shared_ptr<const UIView> shared_from_this() const
    {
        return std::static_pointer_cast<const UIView>(UIResponder::shared_from_this());
    }
    std::weak_ptr<UIView> weak_from_this() { return std::static_pointer_cast<UIView>(UIResponder::weak_from_this().lock()); }
    std::weak_ptr<const UIView> weak_from_this() const
    {
        return std::static_pointer_cast<const UIView>(UIResponder::weak_from_this().lock());
    }

    // Geometry, in the superview's coordinates (frame, center) or the view's own (bounds).
    CGRect frame() const { return m_layer->frame(); }
    void setFrame(const CGRect& frame);
    CGRect bounds() const { return m_layer->bounds(); }
    void setBounds(const CGRect& bounds);
    CGPoint center() const { return m_layer->position(); }
    void setCenter(CGPoint center);
    CGAffineTransform transform() const { return m_layer->affineTransform(); }
    void setTransform(const CGAffineTransform& transform) { m_layer->setAffineTransform(transform); }

    // Appearance.
    const UIColorRef& backgroundColor() const { return m_backgroundColor; }
    virtual void setBackgroundColor(UIColorRef color);
    CGFloat alpha() const { return m_layer->opacity(); }
    void setAlpha(CGFloat alpha) { m_layer->setOpacity(alpha); }
    bool isHidden() const { return m_layer->isHidden(); }
    void setHidden(bool hidden);
    bool clipsToBounds() const { return m_layer->masksToBounds(); }
    void setClipsToBounds(bool clips) { m_layer->setMasksToBounds(clips); }
    UIViewContentMode contentMode() const { return m_contentMode; }
    void setContentMode(UIViewContentMode mode);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The view's own tint or, when it has none, its superview's; the system blue at the top.
    UIColorRef tintColor() const;
    void setTintColor(UIColorRef color);
    virtual void tintColorDidChange() { }
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }

    // Responder chain: the controller whose root view this is, else the superview.
    std::shared_ptr<UIResponder> nextResponder() const override;
    // Set by a view controller on its root view (null when it lets go of it).
    void setViewControllerResponder(const std::shared_ptr<UIResponder>& controller) { m_viewController = controller; }
    std::shared_ptr<UIResponder> viewControllerResponder() const { return m_viewController.lock(); }
    // The window at the root of this view's tree, or null.
    std::shared_ptr<UIWindow> window() const;
    // Called on every view of a subtree that moved into or out of a window.
    virtual void willMoveToWindow(UIWindow* newWindow) { }
    virtual void didMoveToWindow() { }

    // Gesture recognisers see the touches of this view and of its subviews before the views do.
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const UIGestureRecognizer* recognizer);
    // Asked before a recogniser of this view begins; false keeps it from beginning.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) { return true; }

    // The tree.
    std::shared_ptr<UIView> superview() const { return m_superview.lock(); }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return m_subviews; }
    // Adding a view that is already a subview brings it to the front.
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    void insertSubviewAbove(const std::shared_ptr<UIView>& view, const UIView* sibling);
    void insertSubviewBelow(const std::shared_ptr<UIView>& view, const UIView* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const UIView* view);
    void sendSubviewToBack(const UIView* view);
    bool isDescendantOfView(const UIView* view) const;
    std::shared_ptr<UIView> viewWithTag(int tag);
    virtual void willMoveToSuperview(UIView* newSuperview) { }
    virtual void didMoveToSuperview() { }
    virtual void didAddSubview(UIView* subview) { }
    virtual void willRemoveSubview(UIView* subview) { }

    // Layout. A pass (layoutIfNeeded) lets the layout engine solve, then runs layoutSubviews on
    // every view of the subtree that needs it, parents before children.
    void setNeedsLayout() { m_needsLayout = true; }
    bool needsLayout() const { return m_needsLayout; }
    void layoutIfNeeded();
    virtual void layoutSubviews();
    virtual CGSize sizeThatFits(CGSize size) const { return bounds().size; }
    void sizeToFit();
    // No intrinsic size is -1 in a dimension, as on the platform.
    static constexpr CGFloat noIntrinsicMetric = -1;
    virtual CGSize intrinsicContentSize() const { return { noIntrinsicMetric, noIntrinsicMetric }; }
    void invalidateIntrinsicContentSize();
    bool translatesAutoresizingMaskIntoConstraints() const { return m_translatesAutoresizingMask; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool value);
    static void setLayoutEngine(std::shared_ptr<UIViewLayoutEngine> engine);
    static UIViewLayoutEngine* layoutEngine();

    // Drawing: draw() runs before the next render after setNeedsDisplay (and once at first), with
    // the current graphics context set to the view's bounds. After setNeedsDisplayInRect alone,
    // draw() gets that part (the context clipped to it) and the rest of the picture stays.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const CGRect& rect);
    virtual void draw(const CGRect& rect);

    // Touches: the deepest visible, interactive view under a point in this view's coordinates:
    // a hidden view, a view with alpha under 0.01 or with user interaction disabled is passed
    // over with its subviews. `event` is null when asked outside an event.
    virtual std::shared_ptr<UIView> hitTest(CGPoint point, UIEvent* event = nullptr);
    virtual bool pointInside(CGPoint point, UIEvent* event = nullptr) const { return bounds().contains(point); }
    // `view` null means the root of this view's tree.
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    CGRect convertRectToView(const CGRect& rect, const UIView* view) const;
    CGRect convertRectFromView(const CGRect& rect, const UIView* view) const;

    // Animations: changes made in `animations` to frame, bounds, center, transform, alpha and
    // background colour (and to layers without a view) animate; `completion` runs on the main
    // queue once delay + duration have passed on the clock.
    static void animate(double duration, double delay, UIViewAnimationOptions options, const std::function<void()>& animations,
        std::function<void(bool)> completion = {});
    static void animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion = {})
    {
        animate(duration, 0, UIViewAnimationOptionNone, animations, std::move(completion));
    }
    static void performWithoutAnimation(const std::function<void()>& changes);
    static bool areAnimationsEnabled();

    // A picture of the view and its subviews after a layout pass, at `scale` (0: the screen's).
    CGImageRef renderImage(CGFloat scale = 0);

protected:
    // For subclasses backed by a special layer (shape, gradient).
    UIView(const CGRect& frame, CALayerRef layer);

    std::optional<std::shared_ptr<CAAnimation>> actionForLayer(CALayer& layer, const std::string& key) override;
    void drawLayer(CALayer& layer, CGContext& context) override;

private:
    void boundsSizeMayHaveChanged(CGSize oldSize);
    void placementDidChange();
    void layoutSubtree();
    void propagateTintChange();
    void detachFromSuperview();
    void linkSubviewsAddedDuringConstruction();
    void notifyWindowWillChange(UIWindow* newWindow);
    void notifyWindowDidChange();

    CALayerRef m_layer;
    std::weak_ptr<UIView> m_superview;
    std::vector<std::shared_ptr<UIView>> m_subviews;
    bool m_hasUnlinkedSubviews { false };
    UIColorRef m_backgroundColor;
    UIColorRef m_tintColor;
    UIViewContentMode m_contentMode { UIViewContentMode::ScaleToFill };
    int m_tag { 0 };
    bool m_userInteractionEnabled { true };
    std::weak_ptr<UIResponder> m_viewController;
    std::vector<std::shared_ptr<UIGestureRecognizer>> m_gestureRecognizers;
    bool m_needsLayout { true };
    bool m_translatesAutoresizingMask { true };
};

using UIViewRef = std::shared_ptr<UIView>;
