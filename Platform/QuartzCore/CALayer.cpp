#include "QuartzCore/CALayer.h"

#include "Foundation/Clock.h"
#include "QuartzCore/CATransaction.h"

#include <algorithm>
#include <set>

CALayer::CALayer(const CALayer& other)
    : std::enable_shared_from_this<CALayer>()
    , m_bounds(other.m_bounds)
    , m_position(other.m_position)
    , m_anchorPoint(other.m_anchorPoint)
    , m_zPosition(other.m_zPosition)
    , m_transform(other.m_transform)
    , m_hidden(other.m_hidden)
    , m_opacity(other.m_opacity)
    , m_masksToBounds(other.m_masksToBounds)
    , m_backgroundColor(other.m_backgroundColor)
    , m_cornerRadius(other.m_cornerRadius)
    , m_maskedCorners(other.m_maskedCorners)
    , m_borderWidth(other.m_borderWidth)
    , m_borderColor(other.m_borderColor)
    , m_shadowColor(other.m_shadowColor)
    , m_shadowOpacity(other.m_shadowOpacity)
    , m_shadowOffset(other.m_shadowOffset)
    , m_shadowRadius(other.m_shadowRadius)
    , m_shadowPath(other.m_shadowPath)
    , m_contents(other.m_contents)
    , m_contentsGravity(other.m_contentsGravity)
    , m_contentsScale(other.m_contentsScale)
    , m_name(other.m_name)
{
}

CALayer::~CALayer()
{
    for (auto& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
}

void CALayer::setBounds(const CGRect& bounds)
{
    if (bounds.isNull() || !std::isfinite(bounds.size.width) || !std::isfinite(bounds.size.height))
        return;
    change("bounds", m_bounds, bounds);
}

void CALayer::setPosition(CGPoint position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        return;
    change("position", m_position, position);
}

void CALayer::setAnchorPoint(CGPoint point) { change("anchorPoint", m_anchorPoint, point); }
void CALayer::setZPosition(CGFloat z) { change("zPosition", m_zPosition, z); }
void CALayer::setTransform(const CATransform3D& transform) { change("transform", m_transform, transform); }
void CALayer::setOpacity(double opacity)
{
    if (std::isnan(opacity))
        return;
    change("opacity", m_opacity, std::clamp(opacity, 0.0, 1.0));
}
void CALayer::setBackgroundColor(CGColorRef color) { change("backgroundColor", m_backgroundColor, std::move(color)); }
void CALayer::setCornerRadius(CGFloat radius) { change("cornerRadius", m_cornerRadius, std::max(0.0, radius)); }
void CALayer::setBorderWidth(CGFloat width) { change("borderWidth", m_borderWidth, std::max(0.0, width)); }
void CALayer::setBorderColor(CGColorRef color) { change("borderColor", m_borderColor, std::move(color)); }
void CALayer::setShadowColor(CGColorRef color) { change("shadowColor", m_shadowColor, std::move(color)); }
void CALayer::setShadowOpacity(double opacity) { change("shadowOpacity", m_shadowOpacity, std::clamp(opacity, 0.0, 1.0)); }
void CALayer::setShadowOffset(CGSize offset) { change("shadowOffset", m_shadowOffset, offset); }
void CALayer::setShadowRadius(CGFloat radius) { change("shadowRadius", m_shadowRadius, std::max(0.0, radius)); }

void CALayer::setShadowPath(std::optional<CGPath> path)
{
    CAValue oldValue = m_shadowPath.value_or(CGPath {});
    m_shadowPath = std::move(path);
    didChangeValue("shadowPath", std::move(oldValue));
}

void CALayer::setContentsScale(CGFloat scale)
{
    if (scale > 0 && std::isfinite(scale))
        m_contentsScale = scale;
}

CGAffineTransform CALayer::transformToSuperlayer() const
{
    CGPoint anchor { m_bounds.origin.x + m_anchorPoint.x * m_bounds.size.width,
        m_bounds.origin.y + m_anchorPoint.y * m_bounds.size.height };
    return CGAffineTransform::makeTranslation(-anchor.x, -anchor.y)
        .concatenating(m_transform.affine())
        .concatenating(CGAffineTransform::makeTranslation(m_position.x, m_position.y));
}

CGRect CALayer::frame() const
{
    return transformToSuperlayer().apply(m_bounds);
}

void CALayer::setFrame(const CGRect& frame)
{
    if (frame.isNull() || !std::isfinite(frame.size.width) || !std::isfinite(frame.size.height))
        return;
    CGRect f = frame.standardized();
    // Under a scale the bounds keep the untransformed size, as the platform does.
    CGSize size = f.size;
    auto affine = m_transform.affine();
    if (affine.b == 0 && affine.c == 0 && affine.a != 0 && affine.d != 0)
        size = { f.width() / std::abs(affine.a), f.height() / std::abs(affine.d) };
    setPosition({ f.minX() + m_anchorPoint.x * f.width(), f.minY() + m_anchorPoint.y * f.height() });
    setBounds({ m_bounds.origin, size });
}

void CALayer::displayIfNeeded()
{
    if (m_needsDisplay)
        display();
}

void CALayer::display()
{
    m_needsDisplay = false;
    if (!m_delegate)
        return;
    auto width = static_cast<std::size_t>(std::ceil(m_bounds.width() * m_contentsScale));
    auto height = static_cast<std::size_t>(std::ceil(m_bounds.height() * m_contentsScale));
    auto context = CGContext::makeBitmap(width, height, m_contentsScale);
    if (!context) {
        if (m_contentsFromDisplay)
            m_contents = nullptr;
        return;
    }
    context->translateBy(-m_bounds.origin.x, -m_bounds.origin.y);
    drawInContext(*context);
    auto image = context->bitmap();
    bool drewSomething = false;
    for (std::size_t i = 3; i < image->bytesPerRow() * image->height() && !drewSomething; i += 4)
        drewSomething = image->data()[i] != 0;
    if (drewSomething || m_contentsFromDisplay) {
        m_contents = drewSomething ? image : nullptr;
        m_contentsFromDisplay = drewSomething;
    }
}

void CALayer::drawInContext(CGContext& context)
{
    if (m_delegate)
        m_delegate->drawLayer(*this, context);
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) { insertSublayer(layer, m_sublayers.size()); }

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index)
{
    if (!layer || layer.get() == this)
        return;
    // A layer cannot hold one of its ancestors.
    for (const CALayer* ancestor = m_superlayer; ancestor; ancestor = ancestor->m_superlayer) {
        if (ancestor == layer.get())
            return;
    }
    auto keep = layer;
    if (layer->m_superlayer == this) {
        auto found = std::find(m_sublayers.begin(), m_sublayers.end(), layer);
        std::size_t old = static_cast<std::size_t>(found - m_sublayers.begin());
        m_sublayers.erase(found);
        if (index > old)
            --index;
    } else {
        layer->removeFromSuperlayer();
    }
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->m_superlayer = this;
}

void CALayer::insertSublayerBelow(const std::shared_ptr<CALayer>& layer, const CALayer* sibling)
{
    auto found = std::find_if(m_sublayers.begin(), m_sublayers.end(), [&](const auto& l) { return l.get() == sibling; });
    if (found == m_sublayers.end())
        return insertSublayer(layer, 0);
    insertSublayer(layer, static_cast<std::size_t>(found - m_sublayers.begin()));
}

void CALayer::insertSublayerAbove(const std::shared_ptr<CALayer>& layer, const CALayer* sibling)
{
    auto found = std::find_if(m_sublayers.begin(), m_sublayers.end(), [&](const auto& l) { return l.get() == sibling; });
    if (found == m_sublayers.end())
        return addSublayer(layer);
    insertSublayer(layer, static_cast<std::size_t>(found - m_sublayers.begin()) + 1);
}

void CALayer::removeFromSuperlayer()
{
    CALayer* parent = m_superlayer;
    if (!parent)
        return;
    auto keep = shared_from_this();
    m_superlayer = nullptr;
    auto& siblings = parent->m_sublayers;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](const auto& l) { return l.get() == this; }), siblings.end());
}

std::vector<CALayer*> CALayer::sublayersInDrawingOrder() const
{
    std::vector<CALayer*> ordered;
    for (const auto& layer : m_sublayers)
        ordered.push_back(layer.get());
    std::stable_sort(ordered.begin(), ordered.end(), [](CALayer* a, CALayer* b) { return a->m_zPosition < b->m_zPosition; });
    return ordered;
}

namespace {

// From a layer's coordinates to its root's.
CGAffineTransform transformToRoot(const CALayer* layer, const CALayer** root)
{
    CGAffineTransform t;
    const CALayer* current = layer;
    while (current->superlayer()) {
        t = t.concatenating(current->transformToSuperlayer());
        current = current->superlayer();
    }
    *root = current;
    return t;
}

}

CGPoint CALayer::convertPointToLayer(CGPoint point, const CALayer* layer) const
{
    const CALayer* rootA;
    CGAffineTransform toRoot = transformToRoot(this, &rootA);
    if (!layer)
        return toRoot.apply(point);
    const CALayer* rootB;
    CGAffineTransform otherToRoot = transformToRoot(layer, &rootB);
    // Layers of different trees share no space; the point is taken as it is.
    if (rootA != rootB)
        return point;
    return toRoot.concatenating(otherToRoot.inverted()).apply(point);
}

CGPoint CALayer::convertPointFromLayer(CGPoint point, const CALayer* layer) const
{
    if (!layer) {
        const CALayer* root;
        return transformToRoot(this, &root).inverted().apply(point);
    }
    return layer->convertPointToLayer(point, this);
}

CGRect CALayer::convertRectToLayer(const CGRect& rect, const CALayer* layer) const
{
    const CALayer* rootA;
    CGAffineTransform toRoot = transformToRoot(this, &rootA);
    if (!layer)
        return toRoot.apply(rect);
    const CALayer* rootB;
    CGAffineTransform otherToRoot = transformToRoot(layer, &rootB);
    if (rootA != rootB)
        return rect;
    return toRoot.concatenating(otherToRoot.inverted()).apply(rect);
}

bool CALayer::isAnimatableKey(const std::string& key)
{
    static const std::set<std::string> keys = { "bounds", "position", "anchorPoint", "zPosition", "transform", "opacity",
        "backgroundColor", "cornerRadius", "borderWidth", "borderColor", "shadowColor", "shadowOpacity", "shadowOffset",
        "shadowRadius", "shadowPath", "path", "fillColor", "strokeColor", "lineWidth", "strokeStart", "strokeEnd",
        "colors", "startPoint", "endPoint" };
    return keys.count(key) > 0;
}

std::shared_ptr<CAAnimation> CALayer::actionForKey(const std::string& key)
{
    if (m_delegate) {
        if (auto answer = m_delegate->actionForLayer(*this, key))
            return *answer;
    }
    if (auto found = m_actions.find(key); found != m_actions.end())
        return found->second;
    if (!m_superlayer || !m_hasBeenRendered || !isAnimatableKey(key) || CATransaction::animationDuration() <= 0)
        return nullptr;
    auto animation = CABasicAnimation::make(key);
    animation->setDuration(CATransaction::animationDuration());
    animation->setTimingFunction(CATransaction::animationTimingFunction().value_or(CAMediaTimingFunction::defaultFunction()));
    if (CATransaction::animationDelay() > 0) {
        animation->setBeginTime(Clock::seconds() + CATransaction::animationDelay());
        animation->setFillMode(CAMediaTimingFillMode::Backwards);
    }
    return animation;
}

void CALayer::didChangeValue(const std::string& key, CAValue oldValue)
{
    if (CATransaction::disableActions())
        return;
    auto action = actionForKey(key);
    if (!action)
        return;
    auto animation = action->copy();
    if (auto basic = std::dynamic_pointer_cast<CABasicAnimation>(animation)) {
        if (basic->keyPath().empty())
            basic->setKeyPath(key);
        // Start from what is on screen, so that a change during an animation does not jump.
        if (!basic->fromValue() && !basic->byValue()) {
            std::optional<CAValue> shown;
            if (hasAnimations()) {
                CAValue current = *valueForKey(key);
                setValueForKey(key, oldValue);
                shown = presentationLayer()->valueForKey(key);
                setValueForKey(key, current);
            }
            basic->setFromValue(shown.value_or(oldValue));
        }
    }
    addAnimation(animation, key);
}

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key)
{
    if (!animation)
        return;
    auto copy = animation->copy();
    if (copy->beginTime() == 0)
        copy->setBeginTime(Clock::seconds());
    pruneFinishedAnimations();
    if (!key.empty())
        removeAnimation(key);
    m_animations.push_back({ key, copy });
    CATransaction::noteAnimationEnd(copy->endTime());
}

void CALayer::removeAnimation(const std::string& key)
{
    std::erase_if(m_animations, [&](const KeyedAnimation& a) { return a.key == key; });
}

void CALayer::removeAllAnimations() { m_animations.clear(); }

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const
{
    pruneFinishedAnimations();
    for (const auto& a : m_animations) {
        if (a.key == key && !key.empty())
            return a.animation->copy();
    }
    return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const
{
    pruneFinishedAnimations();
    std::vector<std::string> keys;
    for (const auto& a : m_animations) {
        if (!a.key.empty())
            keys.push_back(a.key);
    }
    return keys;
}

bool CALayer::hasAnimations() const
{
    pruneFinishedAnimations();
    return !m_animations.empty();
}

void CALayer::pruneFinishedAnimations() const
{
    double now = Clock::seconds();
    std::erase_if(m_animations, [now](const KeyedAnimation& a) {
        return a.animation->isRemovedOnCompletion() && a.animation->isFinishedAt(now);
    });
}

std::shared_ptr<CALayer> CALayer::presentationLayer() const { return presentationLayerAt(Clock::seconds()); }

std::shared_ptr<CALayer> CALayer::presentationLayerAt(double time) const
{
    pruneFinishedAnimations();
    auto presentation = copyProperties();
    for (const auto& a : m_animations)
        a.animation->apply(*presentation, *this, time);
    return presentation;
}

std::optional<CAValue> CALayer::valueForKey(const std::string& key) const
{
    if (key == "bounds") return m_bounds;
    if (key == "position") return m_position;
    if (key == "anchorPoint") return m_anchorPoint;
    if (key == "zPosition") return m_zPosition;
    if (key == "transform") return m_transform;
    if (key == "opacity") return m_opacity;
    if (key == "backgroundColor") return m_backgroundColor;
    if (key == "cornerRadius") return m_cornerRadius;
    if (key == "borderWidth") return m_borderWidth;
    if (key == "borderColor") return m_borderColor;
    if (key == "shadowColor") return m_shadowColor;
    if (key == "shadowOpacity") return m_shadowOpacity;
    if (key == "shadowOffset") return m_shadowOffset;
    if (key == "shadowRadius") return m_shadowRadius;
    if (key == "shadowPath") return m_shadowPath.value_or(CGPath {});
    return std::nullopt;
}

bool CALayer::setValueForKey(const std::string& key, const CAValue& value)
{
    auto assign = [&](auto& field) {
        using T = std::decay_t<decltype(field)>;
        if (auto v = std::get_if<T>(&value)) {
            field = *v;
            return true;
        }
        return false;
    };
    if (key == "bounds") return assign(m_bounds);
    if (key == "position") return assign(m_position);
    if (key == "anchorPoint") return assign(m_anchorPoint);
    if (key == "zPosition") return assign(m_zPosition);
    if (key == "transform") return assign(m_transform);
    if (key == "opacity") {
        bool done = assign(m_opacity);
        m_opacity = std::clamp(m_opacity, 0.0, 1.0);
        return done;
    }
    if (key == "backgroundColor") return assign(m_backgroundColor);
    if (key == "cornerRadius") return assign(m_cornerRadius);
    if (key == "borderWidth") return assign(m_borderWidth);
    if (key == "borderColor") return assign(m_borderColor);
    if (key == "shadowColor") return assign(m_shadowColor);
    if (key == "shadowOpacity") return assign(m_shadowOpacity);
    if (key == "shadowOffset") return assign(m_shadowOffset);
    if (key == "shadowRadius") return assign(m_shadowRadius);
    if (key == "shadowPath") {
        auto path = std::get_if<CGPath>(&value);
        if (!path)
            return false;
        m_shadowPath = path->isEmpty() ? std::nullopt : std::optional<CGPath>(*path);
        return true;
    }
    return false;
}

namespace {

CGFloat scaleX(const CATransform3D& t) { return std::hypot(t.m11, t.m12); }
CGFloat scaleY(const CATransform3D& t) { return std::hypot(t.m21, t.m22); }

// `t` with its x/y scale replaced, keeping rotation and translation.
CATransform3D withScale(const CATransform3D& t, std::optional<CGFloat> sx, std::optional<CGFloat> sy)
{
    CGFloat currentX = scaleX(t), currentY = scaleY(t);
    if ((sx && currentX == 0) || (sy && currentY == 0)) {
        // A collapsed transform has lost its rotation; rebuild from scale and translation.
        CATransform3D fresh = CATransform3D::makeScale(sx.value_or(currentX), sy.value_or(currentY), 1);
        fresh.m41 = t.m41, fresh.m42 = t.m42, fresh.m43 = t.m43;
        return fresh;
    }
    CGFloat kx = sx ? *sx / currentX : 1, ky = sy ? *sy / currentY : 1;
    return CATransform3D::makeScale(kx, ky, 1).concat(t);
}

CATransform3D withRotation(const CATransform3D& t, CGFloat angle)
{
    CATransform3D result = CATransform3D::makeScale(scaleX(t), scaleY(t), 1).concat(CATransform3D::makeRotation(angle, 0, 0, 1));
    result.m41 = t.m41, result.m42 = t.m42, result.m43 = t.m43;
    return result;
}

}

std::optional<CAValue> CALayer::valueForKeyPath(const std::string& keyPath) const
{
    auto dot = keyPath.find('.');
    if (dot == std::string::npos)
        return valueForKey(keyPath);
    std::string head = keyPath.substr(0, dot), tail = keyPath.substr(dot + 1);
    auto base = valueForKey(head);
    if (!base)
        return std::nullopt;
    if (auto p = std::get_if<CGPoint>(&*base)) {
        if (tail == "x") return p->x;
        if (tail == "y") return p->y;
    }
    if (auto s = std::get_if<CGSize>(&*base)) {
        if (tail == "width") return s->width;
        if (tail == "height") return s->height;
    }
    if (auto r = std::get_if<CGRect>(&*base)) {
        if (tail == "size") return r->size;
        if (tail == "origin") return r->origin;
        if (tail == "size.width") return r->size.width;
        if (tail == "size.height") return r->size.height;
        if (tail == "origin.x") return r->origin.x;
        if (tail == "origin.y") return r->origin.y;
    }
    if (auto t = std::get_if<CATransform3D>(&*base)) {
        if (tail == "scale") return (scaleX(*t) + scaleY(*t)) / 2;
        if (tail == "scale.x") return scaleX(*t);
        if (tail == "scale.y") return scaleY(*t);
        if (tail == "rotation" || tail == "rotation.z") return std::atan2(t->m12, t->m11);
        if (tail == "translation.x") return t->m41;
        if (tail == "translation.y") return t->m42;
    }
    return std::nullopt;
}

bool CALayer::setValueForKeyPath(const std::string& keyPath, const CAValue& value)
{
    auto dot = keyPath.find('.');
    if (dot == std::string::npos)
        return setValueForKey(keyPath, value);
    std::string head = keyPath.substr(0, dot), tail = keyPath.substr(dot + 1);
    auto base = valueForKey(head);
    if (!base)
        return false;
    // A whole transform given for a component path (a scale given as a 3-D scale) replaces it.
    if (std::holds_alternative<CATransform3D>(*base) && std::holds_alternative<CATransform3D>(value))
        return setValueForKey(head, value);
    auto number = std::get_if<double>(&value);
    if (auto p = std::get_if<CGPoint>(&*base); p && number) {
        CGPoint point = *p;
        (tail == "x" ? point.x : point.y) = *number;
        return (tail == "x" || tail == "y") && setValueForKey(head, point);
    }
    if (auto s = std::get_if<CGSize>(&*base); s && number) {
        CGSize size = *s;
        (tail == "width" ? size.width : size.height) = *number;
        return (tail == "width" || tail == "height") && setValueForKey(head, size);
    }
    if (auto r = std::get_if<CGRect>(&*base)) {
        CGRect rect = *r;
        if (tail == "size" && std::holds_alternative<CGSize>(value))
            rect.size = std::get<CGSize>(value);
        else if (tail == "origin" && std::holds_alternative<CGPoint>(value))
            rect.origin = std::get<CGPoint>(value);
        else if (number && tail == "size.width")
            rect.size.width = *number;
        else if (number && tail == "size.height")
            rect.size.height = *number;
        else if (number && tail == "origin.x")
            rect.origin.x = *number;
        else if (number && tail == "origin.y")
            rect.origin.y = *number;
        else
            return false;
        return setValueForKey(head, rect);
    }
    if (auto t = std::get_if<CATransform3D>(&*base); t && number) {
        CATransform3D transform = *t;
        if (tail == "scale")
            transform = withScale(transform, *number, *number);
        else if (tail == "scale.x")
            transform = withScale(transform, *number, std::nullopt);
        else if (tail == "scale.y")
            transform = withScale(transform, std::nullopt, *number);
        else if (tail == "rotation" || tail == "rotation.z")
            transform = withRotation(transform, *number);
        else if (tail == "translation.x")
            transform.m41 = *number;
        else if (tail == "translation.y")
            transform.m42 = *number;
        else
            return false;
        return setValueForKey(head, transform);
    }
    return false;
}
