/*
 * Implements the drawing context on Cairo. Bitmap contexts wrap a CGImage's pixels in an ARGB32
 * image surface, and wrapped contexts take a reference to a caller's Cairo context. Transforms,
 * path building, line style and clipping go straight to Cairo. Fill colour, stroke colour and
 * global alpha live in m_state and become a Cairo source only when a fill, stroke, image or
 * gradient is drawn. saveGState and restoreGState keep Cairo's save stack and m_savedStates in
 * step, so they must be called in pairs.
 */
#include "CoreGraphics/CGContext.h"

#include <cairo.h>

namespace {

cairo_surface_t* surfaceOver(CGImage& image)
{
    // Cairo reads and writes the image's bytes in place with its row stride; ARGB32 is
    // native-endian, which on little-endian machines lies in memory as B, G, R, A.
    return cairo_image_surface_create_for_data(image.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(image.width()),
        static_cast<int>(image.height()), static_cast<int>(image.bytesPerRow()));
}

CGColorRef defaultBlack() { return CGColor::makeGray(0, 1); }

}

std::shared_ptr<CGContext> CGContext::makeBitmap(std::size_t width, std::size_t height, CGFloat scale)
{
    return makeBitmapOver(CGImage::make(width, height), scale);
}

std::shared_ptr<CGContext> CGContext::makeBitmapOver(CGImageRef image, CGFloat scale)
{
    if (!image)
        return nullptr;
    // make_shared cannot reach the private constructor, hence the plain new.
    std::shared_ptr<CGContext> context(new CGContext);
    context->m_bitmap = image;
    cairo_surface_t* surface = surfaceOver(*image);
    context->m_cairo = cairo_create(surface);
    // cairo_create takes its own reference to the surface, so dropping this one leaves the Cairo
    // context as its owner, while m_bitmap keeps the pixel memory alive.
    cairo_surface_destroy(surface);
    // A zero, negative or non-finite scale would make the matrix singular or invalid, so such
    // values leave one unit per pixel.
    if (scale > 0 && std::isfinite(scale))
        cairo_scale(context->m_cairo, scale, scale);
    context->m_state = { defaultBlack(), defaultBlack(), 1 };
    return context;
}

std::shared_ptr<CGContext> CGContext::wrap(cairo_t* cairo)
{
    std::shared_ptr<CGContext> context(new CGContext);
    // The reference taken here is the one the destructor's cairo_destroy releases.
    context->m_cairo = cairo_reference(cairo);
    context->m_state = { defaultBlack(), defaultBlack(), 1 };
    return context;
}

CGContext::~CGContext()
{
    if (m_cairo)
        cairo_destroy(m_cairo);
}

void CGContext::saveGState()
{
    cairo_save(m_cairo);
    // Each Cairo save is matched by one pushed State; restoreGState pops both together.
    m_savedStates.push_back(m_state);
}

void CGContext::restoreGState()
{
    // An unmatched restore is ignored, so it cannot unbalance Cairo's own save stack.
    if (m_savedStates.empty())
        return;
    cairo_restore(m_cairo);
    m_state = m_savedStates.back();
    m_savedStates.pop_back();
}

void CGContext::translateBy(CGFloat x, CGFloat y) { cairo_translate(m_cairo, x, y); }
void CGContext::scaleBy(CGFloat sx, CGFloat sy)
{
    // A singular matrix would put Cairo into an error state for good.
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy))
        return;
    cairo_scale(m_cairo, sx, sy);
}
void CGContext::rotateBy(CGFloat angle) { cairo_rotate(m_cairo, angle); }

void CGContext::concatenateCTM(const CGAffineTransform& t)
{
    // A zero determinant is dropped, as in scaleBy, so Cairo is never handed a singular matrix.
    if (t.a * t.d - t.b * t.c == 0)
        return;
    cairo_matrix_t matrix;
    // Cairo's xx, yx, xy, yy, x0, y0 order lines up with a, b, c, d, tx, ty.
    cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(m_cairo, &matrix);
}

CGAffineTransform CGContext::ctm() const
{
    cairo_matrix_t m;
    cairo_get_matrix(m_cairo, &m);
    return { m.xx, m.yx, m.xy, m.yy, m.x0, m.y0 };
}

void CGContext::beginPath() { cairo_new_path(m_cairo); }
void CGContext::moveTo(CGPoint p) { cairo_move_to(m_cairo, p.x, p.y); }
void CGContext::addLineTo(CGPoint p)
{
    // With no current point the line's end becomes the start of a new subpath instead of drawing
    // anything.
    if (!cairo_has_current_point(m_cairo))
        return cairo_move_to(m_cairo, p.x, p.y);
    cairo_line_to(m_cairo, p.x, p.y);
}
void CGContext::addCurveTo(CGPoint c1, CGPoint c2, CGPoint end)
{
    // Without a current point the curve starts at its first control point.
    if (!cairo_has_current_point(m_cairo))
        cairo_move_to(m_cairo, c1.x, c1.y);
    cairo_curve_to(m_cairo, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

void CGContext::addQuadCurveTo(CGPoint control, CGPoint end)
{
    double x0 = control.x, y0 = control.y;
    if (cairo_has_current_point(m_cairo))
        cairo_get_current_point(m_cairo, &x0, &y0);
    else
        cairo_move_to(m_cairo, x0, y0);
    // A quadratic is raised to a cubic by placing each control two thirds of the way from an end
    // towards the quadratic control: from (0, 0) with control (3, 0) to (3, 3), the controls are
    // (2, 0) and (3, 1).
    cairo_curve_to(m_cairo, x0 + 2.0 / 3 * (control.x - x0), y0 + 2.0 / 3 * (control.y - y0),
        end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y), end.x, end.y);
}

void CGContext::addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    // The temporary path starts at the current point, if there is one, and addPath then replays it
    // into Cairo's path.
    CGPath arc;
    double x, y;
    if (cairo_has_current_point(m_cairo)) {
        cairo_get_current_point(m_cairo, &x, &y);
        arc.moveTo({ x, y });
    }
    arc.addArc(center, radius, startAngle, endAngle, clockwise);
    addPath(arc);
}

void CGContext::addRect(const CGRect& rect) { addPath(CGPath::rect(rect)); }
void CGContext::addEllipse(const CGRect& rect) { addPath(CGPath::ellipse(rect)); }

void CGContext::addPath(const CGPath& path)
{
    // Moves and closes go straight to Cairo; lines and curves go through addLineTo and addCurveTo,
    // so a path without a leading move still starts a subpath.
    for (const auto& element : path.elements()) {
        const CGPoint* p = element.points;
        switch (element.type) {
        case CGPath::ElementType::MoveTo:
            cairo_move_to(m_cairo, p[0].x, p[0].y);
            break;
        case CGPath::ElementType::LineTo:
            addLineTo(p[0]);
            break;
        case CGPath::ElementType::CurveTo:
            addCurveTo(p[0], p[1], p[2]);
            break;
        case CGPath::ElementType::Close:
            cairo_close_path(m_cairo);
            break;
        }
    }
}

void CGContext::closePath() { cairo_close_path(m_cairo); }

void CGContext::setSource(const CGColorRef& color)
{
    const CGColor& c = color ? *color : *defaultBlack();
    auto unit = [](CGFloat v) { return std::clamp(v, 0.0, 1.0); };
    // Components are clamped to 0…1 and alpha is multiplied by the context alpha, so a colour with
    // alpha 0.5 under setAlpha(0.5) paints at 0.25.
    cairo_set_source_rgba(m_cairo, unit(c.red()), unit(c.green()), unit(c.blue()), unit(c.alpha()) * m_state.alpha);
}

void CGContext::fillPath(bool evenOdd)
{
    setSource(m_state.fill);
    // The fill rule is set on every fill, because clip also changes it on the Cairo context.
    cairo_set_fill_rule(m_cairo, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(m_cairo);
}

void CGContext::strokePath()
{
    setSource(m_state.stroke);
    cairo_stroke(m_cairo);
}

void CGContext::fillAndStrokePath()
{
    setSource(m_state.fill);
    // fill_preserve keeps the path, so the stroke that follows outlines the same shape and lies on
    // top of the fill.
    cairo_fill_preserve(m_cairo);
    strokePath();
}

void CGContext::fill(const CGRect& rect)
{
    // Any path under construction is discarded first, as it is in stroke, fillEllipse and
    // strokeEllipse.
    beginPath();
    addRect(rect);
    fillPath();
}

void CGContext::stroke(const CGRect& rect)
{
    beginPath();
    addRect(rect);
    strokePath();
}

void CGContext::fillEllipse(const CGRect& rect)
{
    beginPath();
    addEllipse(rect);
    fillPath();
}

void CGContext::strokeEllipse(const CGRect& rect)
{
    beginPath();
    addEllipse(rect);
    strokePath();
}

void CGContext::clear(const CGRect& rect)
{
    // Save and restore confine the CLEAR operator to this call; the path built before the call is
    // discarded by new_path and not brought back.
    cairo_save(m_cairo);
    cairo_new_path(m_cairo);
    cairo_rectangle(m_cairo, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_set_operator(m_cairo, CAIRO_OPERATOR_CLEAR);
    cairo_fill(m_cairo);
    cairo_restore(m_cairo);
}

void CGContext::clip(bool evenOdd)
{
    cairo_set_fill_rule(m_cairo, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // The clip consumes the path and narrows the existing clip; only restoreGState, through
    // cairo_restore, widens it again.
    cairo_clip(m_cairo);
}

void CGContext::clip(const CGRect& rect)
{
    // Any path under construction is discarded before the rectangle is clipped.
    cairo_new_path(m_cairo);
    cairo_rectangle(m_cairo, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(m_cairo);
}

void CGContext::setFillColor(const CGColorRef& color) { m_state.fill = color; }
void CGContext::setStrokeColor(const CGColorRef& color) { m_state.stroke = color; }
// Negative widths become 0.
void CGContext::setLineWidth(CGFloat width) { cairo_set_line_width(m_cairo, std::max(0.0, width)); }

void CGContext::setLineCap(CGLineCap cap)
{
    // Any cap other than Round or Square becomes a butt cap.
    cairo_set_line_cap(m_cairo, cap == CGLineCap::Round ? CAIRO_LINE_CAP_ROUND
            : cap == CGLineCap::Square                   ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
}

void CGContext::setLineJoin(CGLineJoin join)
{
    cairo_set_line_join(m_cairo, join == CGLineJoin::Round ? CAIRO_LINE_JOIN_ROUND
            : join == CGLineJoin::Bevel                     ? CAIRO_LINE_JOIN_BEVEL
                                                            : CAIRO_LINE_JOIN_MITER);
}

// Out-of-range values are pinned, so setAlpha(1.5) stores 1.
void CGContext::setAlpha(CGFloat alpha) { m_state.alpha = std::clamp(alpha, 0.0, 1.0); }

void CGContext::draw(const CGImage& image, const CGRect& r)
{
    // Standardizing gives a positive size, so a rectangle with a negative width still draws the
    // image upright.
    CGRect rect = r.standardized();
    if (rect.isEmpty() || image.width() == 0)
        return;
    // Cairo only reads the pixels here, but its API takes them as mutable.
    cairo_surface_t* surface = surfaceOver(const_cast<CGImage&>(image));
    cairo_save(m_cairo);
    cairo_translate(m_cairo, rect.minX(), rect.minY());
    // Maps image pixels onto the rectangle: a 100 × 50 image drawn into a 200 × 200 rectangle is
    // scaled by 2 and 4.
    cairo_scale(m_cairo, rect.width() / image.width(), rect.height() / image.height());
    cairo_set_source_surface(m_cairo, surface, 0, 0);
    // PAD repeats the edge pixels so filtering does not fade the border to transparent; the clip
    // to the image's bounds stops that padding from showing outside the rectangle.
    cairo_pattern_set_extend(cairo_get_source(m_cairo), CAIRO_EXTEND_PAD);
    cairo_new_path(m_cairo);
    cairo_rectangle(m_cairo, 0, 0, image.width(), image.height());
    cairo_clip(m_cairo);
    cairo_paint_with_alpha(m_cairo, m_state.alpha);
    cairo_restore(m_cairo);
    cairo_surface_destroy(surface);
}

void CGContext::drawLinearGradient(const std::vector<CGColorRef>& colors, const std::vector<CGFloat>& locations,
    CGPoint start, CGPoint end)
{
    if (colors.empty())
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Missing locations fall back to an even spread: three colours with no locations sit at 0,
        // 0.5 and 1, and a single colour sits at 0.
        CGFloat offset = i < locations.size() ? locations[i]
            : colors.size() == 1              ? 0
                                              : static_cast<CGFloat>(i) / (colors.size() - 1);
        // A null colour becomes a stop in opaque black.
        const CGColorRef& c = colors[i] ? colors[i] : defaultBlack();
        auto unit = [](CGFloat v) { return std::clamp(v, 0.0, 1.0); };
        // Stop alphas are not multiplied by the context alpha here; paint_with_alpha applies it
        // once to the whole gradient.
        cairo_pattern_add_color_stop_rgba(pattern, unit(offset), unit(c->red()), unit(c->green()), unit(c->blue()),
            unit(c->alpha()));
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_save(m_cairo);
    cairo_set_source(m_cairo, pattern);
    // Painting covers the whole clip region, and PAD carries the end colours past both the start
    // and the end points.
    cairo_paint_with_alpha(m_cairo, m_state.alpha);
    cairo_restore(m_cairo);
    cairo_pattern_destroy(pattern);
}

CGImageRef CGContext::bitmap() const
{
    // The flush makes Cairo finish its writes into the pixel memory before the caller reads it.
    if (m_bitmap)
        cairo_surface_flush(cairo_get_target(m_cairo));
    return m_bitmap;
}

CGImageRef CGContext::makeImage() const
{
    auto image = bitmap();
    if (!image)
        return nullptr;
    // bitmap() flushes first, so the copy holds everything drawn so far.
    return std::make_shared<CGImage>(*image);
}
