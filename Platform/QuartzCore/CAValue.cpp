/*
 * Blends and adds animation values held in a CAValue variant. Each kind is handled in its own way:
 * numbers, points, sizes, rects and matrices are blended element by element, while colours, paths
 * and colour lists go through local lerp overloads that fall back to a halfway switch when the two
 * ends cannot be blended.
 */
#include "QuartzCore/CAValue.h"

namespace {

// Not clamped, so t = 1.5 from 0 to 10 gives 15.
double lerp(double a, double b, double t) { return a + (b - a) * t; }

CGColorRef lerp(const CGColorRef& a, const CGColorRef& b, double t)
{
    // A null colour at either end cannot be blended; the result is the start below t 0.5 and the
    // end from t 0.5 on.
    if (!a || !b)
        return t < 0.5 ? a : b;
    // Two gray colours stay gray, blending red() and alpha. Any other pairing is blended as RGB.
    if (a->model() == CGColor::Model::Gray && b->model() == CGColor::Model::Gray)
        return CGColor::makeGray(lerp(a->red(), b->red(), t), lerp(a->alpha(), b->alpha(), t));
    return CGColor::makeRGB(lerp(a->red(), b->red(), t), lerp(a->green(), b->green(), t), lerp(a->blue(), b->blue(), t),
        lerp(a->alpha(), b->alpha(), t));
}

std::optional<CGPath> lerp(const CGPath& a, const CGPath& b, double t)
{
    const auto& ea = a.elements();
    const auto& eb = b.elements();
    // The paths must match element by element in count and type; otherwise nullopt is returned and
    // the caller switches at halfway.
    if (ea.size() != eb.size())
        return std::nullopt;
    CGPath result;
    for (std::size_t i = 0; i < ea.size(); ++i) {
        if (ea[i].type != eb[i].type)
            return std::nullopt;
        CGPoint p[3];
        // All three point slots are blended, even for element types that read fewer of them.
        for (int k = 0; k < 3; ++k)
            p[k] = { lerp(ea[i].points[k].x, eb[i].points[k].x, t), lerp(ea[i].points[k].y, eb[i].points[k].y, t) };
        switch (ea[i].type) {
        case CGPath::ElementType::MoveTo: result.moveTo(p[0]); break;
        case CGPath::ElementType::LineTo: result.addLineTo(p[0]); break;
        case CGPath::ElementType::CurveTo: result.addCurveTo(p[0], p[1], p[2]); break;
        case CGPath::ElementType::Close: result.closeSubpath(); break;
        }
    }
    return result;
}

}

CAValue interpolate(const CAValue& from, const CAValue& to, double t)
{
    // index() compares which variant alternative is held, so blending a double with a CGPoint
    // simply switches at t 0.5.
    if (from.index() != to.index())
        return t < 0.5 ? from : to;
    if (auto a = std::get_if<double>(&from))
        return lerp(*a, std::get<double>(to), t);
    if (auto a = std::get_if<CGPoint>(&from)) {
        auto b = std::get<CGPoint>(to);
        return CGPoint { lerp(a->x, b.x, t), lerp(a->y, b.y, t) };
    }
    if (auto a = std::get_if<CGSize>(&from)) {
        auto b = std::get<CGSize>(to);
        return CGSize { lerp(a->width, b.width, t), lerp(a->height, b.height, t) };
    }
    if (auto a = std::get_if<CGRect>(&from)) {
        auto b = std::get<CGRect>(to);
        return CGRect { lerp(a->origin.x, b.origin.x, t), lerp(a->origin.y, b.origin.y, t),
            lerp(a->size.width, b.size.width, t), lerp(a->size.height, b.size.height, t) };
    }
    if (auto a = std::get_if<CATransform3D>(&from)) {
        // Element-wise: exact for scales and translations, which is what layers animate here.
        static constexpr CGFloat CATransform3D::*members[] = { &CATransform3D::m11, &CATransform3D::m12,
            &CATransform3D::m13, &CATransform3D::m14, &CATransform3D::m21, &CATransform3D::m22, &CATransform3D::m23,
            &CATransform3D::m24, &CATransform3D::m31, &CATransform3D::m32, &CATransform3D::m33, &CATransform3D::m34,
            &CATransform3D::m41, &CATransform3D::m42, &CATransform3D::m43, &CATransform3D::m44 };
        const auto& b = std::get<CATransform3D>(to);
        CATransform3D r;
        for (auto member : members)
            r.*member = lerp((*a).*member, b.*member, t);
        return r;
    }
    if (auto a = std::get_if<CGColorRef>(&from))
        return lerp(*a, std::get<CGColorRef>(to), t);
    if (auto a = std::get_if<CGPath>(&from)) {
        if (auto path = lerp(*a, std::get<CGPath>(to), t))
            return *path;
        return t < 0.5 ? from : to;
    }
    // Every other alternative has returned above, so only the colour list remains here. Lists of
    // different lengths switch at halfway; otherwise each pair is blended with the colour rule.
    const auto& a = std::get<std::vector<CGColorRef>>(from);
    const auto& b = std::get<std::vector<CGColorRef>>(to);
    if (a.size() != b.size())
        return t < 0.5 ? from : to;
    std::vector<CGColorRef> colors;
    for (std::size_t i = 0; i < a.size(); ++i)
        colors.push_back(lerp(a[i], b[i], t));
    return colors;
}

std::optional<CAValue> addValues(const CAValue& from, const CAValue& by)
{
    if (from.index() != by.index())
        return std::nullopt;
    if (auto a = std::get_if<double>(&from))
        return *a + std::get<double>(by);
    if (auto a = std::get_if<CGPoint>(&from))
        return *a + std::get<CGPoint>(by);
    if (auto a = std::get_if<CGSize>(&from)) {
        auto b = std::get<CGSize>(by);
        return CGSize { a->width + b.width, a->height + b.height };
    }
    if (auto a = std::get_if<CATransform3D>(&from))
        return a->concat(std::get<CATransform3D>(by));
    return std::nullopt;
}
