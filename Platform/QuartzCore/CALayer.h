#pragma once

#include "CoreGraphics/CGContext.h"
#include "CoreGraphics/CGImage.h"
#include "QuartzCore/CAAnimation.h"
#include "QuartzCore/CALayerChanges.h"
#include "QuartzCore/CATransform3D.h"
#include "QuartzCore/CAValue.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CALayer;
struct CAShadowMask;

// Corner flags; the platform calls them layerMinXMinYCorner and so on (y down: min y is the top).
enum CACornerMask : unsigned {
    kCALayerMinXMinYCorner = 1,
    kCALayerMaxXMinYCorner = 2,
    kCALayerMinXMaxYCorner = 4,
    kCALayerMaxXMaxYCorner = 8,
    kCALayerAllCorners = 15,
};

enum class CALayerContentsGravity {
    Resize, ResizeAspect, ResizeAspectFill, Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight
};

// What a layer asks its owner (a view): the action for a property change, its drawing.
class CALayerDelegate {
public:
    virtual ~CALayerDelegate() = default;
    // nullopt: no opinion, the layer decides; a null animation: no animation.
    virtual std::optional<std::shared_ptr<CAAnimation>> actionForLayer(CALayer&, const std::string& key) { return std::nullopt; }
    virtual void drawLayer(CALayer&, CGContext&) { }
};

// A rectangle of content in a tree, drawn by the Cairo renderer. Model values are what callers
// set; animations change the presentation copy, computed for a moment of the clock.
class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    static std::shared_ptr<CALayer> make() { return std::make_shared<CALayer>(); }
    CALayer() = default;
    virtual ~CALayer();

    // Geometry.
    CGRect bounds() const { return m_bounds; }
    void setBounds(const CGRect& bounds);
    CGPoint position() const { return m_position; }
    void setPosition(CGPoint position);
    CGPoint anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(CGPoint point);
    CGFloat zPosition() const { return m_zPosition; }
    void setZPosition(CGFloat z);
    const CATransform3D& transform() const { return m_transform; }
    void setTransform(const CATransform3D& transform);
    void setAffineTransform(const CGAffineTransform& transform) { setTransform(CATransform3D::makeAffine(transform)); }
    CGAffineTransform affineTransform() const { return m_transform.affine(); }
    // The bounds as the superlayer sees them (a bounding box under a rotation).
    CGRect frame() const;
    void setFrame(const CGRect& frame);

    // Appearance.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden)
    {
        m_hidden = hidden;
        noteChange();
    }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks)
    {
        m_masksToBounds = masks;
        noteChange();
    }
    const CGColorRef& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(CGColorRef color);
    CGFloat cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(CGFloat radius);
    unsigned maskedCorners() const { return m_maskedCorners; }
    void setMaskedCorners(unsigned corners)
    {
        m_maskedCorners = corners & kCALayerAllCorners;
        noteChange();
    }
    CGFloat borderWidth() const { return m_borderWidth; }
    void setBorderWidth(CGFloat width);
    const CGColorRef& borderColor() const { return m_borderColor; }
    void setBorderColor(CGColorRef color);
    const CGColorRef& shadowColor() const { return m_shadowColor; }
    void setShadowColor(CGColorRef color);
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity);
    CGSize shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(CGSize offset);
    CGFloat shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(CGFloat radius);
    const std::optional<CGPath>& shadowPath() const { return m_shadowPath; }
    void setShadowPath(std::optional<CGPath> path);

    // Content.
    const CGImageRef& contents() const { return m_contents; }
    void setContents(CGImageRef image);
    CALayerContentsGravity contentsGravity() const { return m_contentsGravity; }
    void setContentsGravity(CALayerContentsGravity gravity)
    {
        m_contentsGravity = gravity;
        noteChange();
    }
    CGFloat contentsScale() const { return m_contentsScale; }
    void setContentsScale(CGFloat scale);
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // Drawing: a layer that needs display redraws its contents (drawInContext) before the next
    // render. A drawing that leaves every pixel transparent keeps no contents, and leaves
    // contents that were set directly (an image view's picture) alone.
    void setNeedsDisplay()
    {
        m_needsDisplay = true;
        m_needsFullDisplay = true;
        noteChange();
    }
    // Only `rect` (bounds coordinates) looks different: the next display redraws that part of
    // the picture in place, clipped to it, and the screen may recomposite just that area.
    void setNeedsDisplayInRect(const CGRect& rect);
    // Moves the drawn pixels of `area` (bounds coordinates) down by `dy` points (up when
    // negative), as a scroll of part of the picture; the part of `area` they leave needs display.
    // False when the picture cannot be moved as it is (not drawn yet, its bounds changed, `dy` not
    // whole pixels): the caller then asks for display of the whole area.
    bool moveDrawnContents(const CGRect& area, CGFloat dy);
    bool needsDisplay() const { return m_needsDisplay; }
    void displayIfNeeded();
    virtual void display();
    virtual void drawInContext(CGContext& context);

    // The tree.
    CALayer* superlayer() const { return m_superlayer; }
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return m_sublayers; }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    // Index past the end appends.
    void insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index);
    void insertSublayerBelow(const std::shared_ptr<CALayer>& layer, const CALayer* sibling);
    void insertSublayerAbove(const std::shared_ptr<CALayer>& layer, const CALayer* sibling);
    void removeFromSuperlayer();
    // Sublayers in drawing order: by zPosition, then by index.
    std::vector<CALayer*> sublayersInDrawingOrder() const;

    CALayerDelegate* delegate() const { return m_delegate; }
    void setDelegate(CALayerDelegate* delegate) { m_delegate = delegate; }

    // Coordinates between layers of one tree.
    CGPoint convertPointToLayer(CGPoint point, const CALayer* layer) const;
    CGPoint convertPointFromLayer(CGPoint point, const CALayer* layer) const;
    CGRect convertRectToLayer(const CGRect& rect, const CALayer* layer) const;
    // Maps this layer's coordinates to its superlayer's.
    CGAffineTransform transformToSuperlayer() const;
    bool containsPoint(CGPoint point) const { return m_bounds.contains(point); }

    // Actions: changes to animatable properties ask the delegate, then `actions`, then fall back to
    // an implicit animation, unless the transaction disables actions. A key mapped to null in
    // `actions` never animates. Implicit animations need a layer that is in a tree and has been
    // on screen: a layer being built does not animate into its first look.
    void setActions(std::map<std::string, std::shared_ptr<CAAnimation>> actions) { m_actions = std::move(actions); }
    const std::map<std::string, std::shared_ptr<CAAnimation>>& actions() const { return m_actions; }
    virtual std::shared_ptr<CAAnimation> actionForKey(const std::string& key);
    static bool isAnimatableKey(const std::string& key);

    // Animations. A copy of `animation` is kept; a begin time of 0 becomes the clock's now.
    void addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    std::shared_ptr<CAAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const;

    // The layer as it looks at clock time `time` (default now): a copy without sublayers whose
    // properties carry the animations' values. Animations that ended and are removed on
    // completion are dropped first.
    std::shared_ptr<CALayer> presentationLayer() const;
    std::shared_ptr<CALayer> presentationLayerAt(double time) const;

    // Generic property access by key path ("opacity", "position.x", "transform.scale", ...).
    virtual std::optional<CAValue> valueForKey(const std::string& key) const;
    virtual bool setValueForKey(const std::string& key, const CAValue& value);
    std::optional<CAValue> valueForKeyPath(const std::string& keyPath) const;
    bool setValueForKeyPath(const std::string& keyPath, const CAValue& value);

    // Draws the layer's tree in its own coordinate space (model values, as the platform does).
    void renderInContext(CGContext& context);

    // Counts changes of this layer and of everything below it (properties, tree, drawing,
    // animations): a picture made from the subtree stays right while the count stays.
    std::uint64_t treeGeneration() const { return m_treeGeneration; }
    // The renderer's blurred shadow, kept with the layer and released with it.
    const std::shared_ptr<CAShadowMask>& shadowMask() const { return m_shadowMask; }
    void setShadowMask(std::shared_ptr<CAShadowMask> mask) { m_shadowMask = std::move(mask); }

    bool hasBeenRendered() const { return m_hasBeenRendered; }
    void setHasBeenRendered() { m_hasBeenRendered = true; }

    // For the renderer: this layer's own content above the background, below sublayers.
    virtual void drawOwnContent(CGContext&) { }
    // A copy of this layer's properties without tree, delegate or animations.
    virtual std::shared_ptr<CALayer> copyProperties() const { return std::make_shared<CALayer>(*this); }

    // Copies properties only: no tree, delegate, animations or actions.
    CALayer(const CALayer&);
    CALayer& operator=(const CALayer&) = delete;

protected:
    void noteChange()
    {
        markChanged();
        CALayerChanges::note();
    }
    // Runs the action for `key`, whose value was `oldValue` before the change.
    void didChangeValue(const std::string& key, CAValue oldValue);
    template<typename T>
    void change(const char* key, T& field, T value)
    {
        CAValue oldValue = field;
        field = std::move(value);
        didChangeValue(key, std::move(oldValue));
    }

private:
    void pruneFinishedAnimations() const;
    void markChanged()
    {
        for (CALayer* layer = this; layer; layer = layer->m_superlayer)
            ++layer->m_treeGeneration;
    }
    // The drawn contents, unshared, when they can be updated in place; null otherwise.
    CGImage* drawnContentsForUpdate();
    // Notes where a change of `rect` (bounds coordinates) of this layer's drawing can show on
    // screen: spread by the shadows that take their shape from it.
    void noteChangedArea(const CGRect& rect) const;

    CGRect m_bounds;
    CGPoint m_position;
    CGPoint m_anchorPoint { 0.5, 0.5 };
    CGFloat m_zPosition { 0 };
    CATransform3D m_transform;
    bool m_hidden { false };
    double m_opacity { 1 };
    bool m_masksToBounds { false };
    CGColorRef m_backgroundColor;
    CGFloat m_cornerRadius { 0 };
    unsigned m_maskedCorners { kCALayerAllCorners };
    CGFloat m_borderWidth { 0 };
    CGColorRef m_borderColor { CGColor::makeGray(0, 1) };
    CGColorRef m_shadowColor { CGColor::makeGray(0, 1) };
    double m_shadowOpacity { 0 };
    CGSize m_shadowOffset { 0, -3 };
    CGFloat m_shadowRadius { 3 };
    std::optional<CGPath> m_shadowPath;
    CGImageRef m_contents;
    CALayerContentsGravity m_contentsGravity { CALayerContentsGravity::Resize };
    CGFloat m_contentsScale { 1 };
    std::string m_name;
    bool m_needsDisplay { false };
    bool m_needsFullDisplay { false };
    // Pending partial display, in bounds coordinates: a few rectangles (more merge into one).
    std::vector<CGRect> m_dirtyRects;
    // The bounds the drawn contents show.
    CGRect m_drawnBounds { CGRect::null() };
    bool m_hasBeenRendered { false };
    bool m_contentsFromDisplay { false };
    std::uint64_t m_treeGeneration { 0 };
    std::shared_ptr<CAShadowMask> m_shadowMask;

    CALayer* m_superlayer { nullptr };
    std::vector<std::shared_ptr<CALayer>> m_sublayers;
    CALayerDelegate* m_delegate { nullptr };
    std::map<std::string, std::shared_ptr<CAAnimation>> m_actions;
    struct KeyedAnimation {
        std::string key;
        std::shared_ptr<CAAnimation> animation;
    };
    mutable std::vector<KeyedAnimation> m_animations;
};

using CALayerRef = std::shared_ptr<CALayer>;
