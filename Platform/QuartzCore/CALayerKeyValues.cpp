/*
 * Reads and writes a layer's stored properties by string name, and extends this to dotted paths
 * such as "bounds.size.width" or "transform.rotation". Each path read fetches the whole property
 * through valueForKey and takes one component from it. Each path write edits a copy of the fetched
 * property and stores the whole copy back through setValueForKey, so that per-key rules such as
 * the opacity clamp run every time. A key or tail that doesn't match, or a value of the wrong
 * type, gives nullopt or false.
 */
#include "QuartzCore/CALayer.h"

#include <algorithm>
#include <cmath>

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
    // An unset shadow path reads back as an empty path. The setter turns an empty path back into
    // "unset", so the value round-trips.
    if (key == "shadowPath") return m_shadowPath.value_or(CGPath {});
    return std::nullopt;
}

bool CALayer::setValueForKey(const std::string& key, const CAValue& value)
{
    // Takes the value only when the variant holds exactly the field's own type. Any other type,
    // such as an int for a double field, returns false and leaves the field as it was.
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
        // The clamp runs even when the assignment failed; it then acts on the value already
        // stored.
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

// The length of a matrix row is its scale along that axis, whatever the rotation. For example, a
// 90° turn with scale 2 has m11 = 0 and m12 = 2, giving 2.
CGFloat scaleX(const CATransform3D& t) { return std::hypot(t.m11, t.m12); }
CGFloat scaleY(const CATransform3D& t) { return std::hypot(t.m21, t.m22); }

// `t` with its x/y scale replaced, keeping rotation and translation.
CATransform3D withScale(const CATransform3D& t, std::optional<CGFloat> sx, std::optional<CGFloat> sy)
{
    CGFloat currentX = scaleX(t), currentY = scaleY(t);
    // A zero current scale can't be divided into a ratio, so the matrix is rebuilt instead.
    if ((sx && currentX == 0) || (sy && currentY == 0)) {
        // A collapsed transform has lost its rotation; rebuild from scale and translation.
        CATransform3D fresh = CATransform3D::makeScale(sx.value_or(currentX), sy.value_or(currentY), 1);
        fresh.m41 = t.m41, fresh.m42 = t.m42, fresh.m43 = t.m43;
        return fresh;
    }
    // The ratio of wanted to current scale: a current x scale of 2 set to 3 gives kx = 1.5, and an
    // axis not being set keeps a ratio of 1.
    CGFloat kx = sx ? *sx / currentX : 1, ky = sy ? *sy / currentY : 1;
    return CATransform3D::makeScale(kx, ky, 1).concat(t);
}

CATransform3D withRotation(const CATransform3D& t, CGFloat angle)
{
    // Only the row scales and the translation carry over; any other term of t, such as skew or a
    // 3-D rotation, is dropped.
    CATransform3D result = CATransform3D::makeScale(scaleX(t), scaleY(t), 1).concat(CATransform3D::makeRotation(angle, 0, 0, 1));
    result.m41 = t.m41, result.m42 = t.m42, result.m43 = t.m43;
    return result;
}

}

std::optional<CAValue> CALayer::valueForKeyPath(const std::string& keyPath) const
{
    // The split happens at the first dot only, so "bounds.size.width" becomes head "bounds" and
    // tail "size.width".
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
        // "scale" is the mean of the two axis scales, so x = 2 and y = 4 read as 3.
        if (tail == "scale") return (scaleX(*t) + scaleY(*t)) / 2;
        if (tail == "scale.x") return scaleX(*t);
        if (tail == "scale.y") return scaleY(*t);
        // The angle of the first row: m11 = 0 and m12 = 1 give π/2.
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
    // Every component write except a rect's size or origin needs a double. Any other value type
    // falls through to false.
    auto number = std::get_if<double>(&value);
    if (auto p = std::get_if<CGPoint>(&*base); p && number) {
        CGPoint point = *p;
        (tail == "x" ? point.x : point.y) = *number;
        // The ternary writes y for any tail other than "x", but only into the copy. The && test
        // rejects an unknown tail before anything is stored.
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
        // The whole rect goes back through setValueForKey, which also type-checks it.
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
        // The changed transform is stored whole, the same way a direct "transform" write is.
        return setValueForKey(head, transform);
    }
    return false;
}
