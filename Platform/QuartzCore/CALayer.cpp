/*
 * Layer geometry, property setters and the layer's drawn picture. Setters validate their input and
 * go through change, noteChange or didChangeValue. noteChangedArea reports the screen areas that
 * change: it grows an area for shadows and maps it into each superlayer up to the root, then hands
 * it to CALayerChanges. Redrawing is incremental. setNeedsDisplayInRect collects up to eight dirty
 * rects, and display repaints only those into the existing bitmap when drawnContentsForUpdate
 * allows it, otherwise it redraws the whole layer. moveDrawnContents shifts pixels in place and
 * marks only the rows that were exposed.
 */
#include "QuartzCore/CALayer.h"

#include "Foundation/NSThread.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t mostDirtyRects = 8;

}

// The copy takes only the listed visual properties; sublayers, superlayer, delegate and display
// bookkeeping are not copied, and enable_shared_from_this starts fresh.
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
    // Sublayers outlive their parent only with their back pointer cleared.
    for (auto& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
}

void CALayer::setBounds(const CGRect& bounds)
{
    // Null, infinite or NaN sizes are ignored.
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
    // NaN is dropped, and other values are clamped, e.g. 1.5 becomes 1.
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
    // Observers receive the old path, with an absent path reported as an empty CGPath.
    CAValue oldValue = m_shadowPath.value_or(CGPath {});
    m_shadowPath = std::move(path);
    didChangeValue("shadowPath", std::move(oldValue));
}

void CALayer::setContents(CGImageRef image)
{
    // The same-size test holds only when both the old and the new image exist.
    bool sameSize = image && m_contents && image->width() == m_contents->width() && image->height() == m_contents->height();
    m_contents = std::move(image);
    m_contentsFromDisplay = false;
    // A picture of the same size fitted into the bounds (a video's next frame) changes only where
    // the layer shows; areas are recorded on the main thread alone.
    bool withinBounds = m_masksToBounds || m_contentsGravity == CALayerContentsGravity::Resize
        || m_contentsGravity == CALayerContentsGravity::ResizeAspect;
    // This path reports only the bounds area instead of a full change; off the main thread, or for
    // a different size, noteChange is used.
    if (sameSize && withinBounds && NSThread::isMainThread()) {
        markChanged();
        noteChangedArea(m_bounds);
        return;
    }
    noteChange();
}

void CALayer::setContentsScale(CGFloat scale)
{
    if (scale > 0 && std::isfinite(scale) && scale != m_contentsScale) {
        m_contentsScale = scale;
        noteChange();
    }
}

CGAffineTransform CALayer::transformToSuperlayer() const
{
    // Bounds (0, 0, 100, 50) with anchor (0.5, 0.5) give anchor (50, 25); at position (200, 100)
    // with identity, the frame origin is (150, 75).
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
    // This applies only without rotation or shear: with a scale of 2, a 200-wide frame gives
    // bounds 100 wide.
    if (affine.b == 0 && affine.c == 0 && affine.a != 0 && affine.d != 0)
        size = { f.width() / std::abs(affine.a), f.height() / std::abs(affine.d) };
    // The position comes from the new frame and the anchor point, and is set before the bounds.
    setPosition({ f.minX() + m_anchorPoint.x * f.width(), f.minY() + m_anchorPoint.y * f.height() });
    setBounds({ m_bounds.origin, size });
}

void CALayer::displayIfNeeded()
{
    if (m_needsDisplay)
        display();
}

CGImage* CALayer::drawnContentsForUpdate()
{
    // Only a picture drawn by display for the current bounds can be updated in place.
    if (!m_contentsFromDisplay || !m_contents || m_drawnBounds != m_bounds)
        return nullptr;
    // Pixel sizes round up: 100.5 pt at scale 2 gives 201 px.
    auto width = static_cast<std::size_t>(std::ceil(m_bounds.width() * m_contentsScale));
    auto height = static_cast<std::size_t>(std::ceil(m_bounds.height() * m_contentsScale));
    if (m_contents->width() != width || m_contents->height() != height)
        return nullptr;
    // A picture someone else holds (a presentation copy, a caller) stays as they saw it.
    if (m_contents.use_count() > 1)
        m_contents = std::make_shared<CGImage>(*m_contents);
    return m_contents.get();
}

void CALayer::noteChangedArea(const CGRect& rect) const
{
    CGRect area = rect;
    for (const CALayer* level = this;; level = level->m_superlayer) {
        bool shadow = level->m_shadowOpacity > 0 && level->m_shadowColor && level->m_shadowColor->alpha() > 0;
        if (shadow && !level->m_shadowPath) {
            // The blur reaches three standard deviations, plus the rounding of its pixels.
            CGFloat spread = 3 * level->m_shadowRadius + 2;
            // The area grows by its own copy shifted by the shadow offset and outset by the
            // spread.
            area = area.unionWith(area.offsetBy(level->m_shadowOffset.width, level->m_shadowOffset.height).insetBy(-spread, -spread));
        }
        if (!level->m_superlayer)
            break;
        area = level->transformToSuperlayer().apply(area);
    }
    CALayerChanges::noteArea(area);
}

void CALayer::setNeedsDisplayInRect(const CGRect& rect)
{
    // The rect is clipped to the bounds, and an empty result changes nothing.
    CGRect area = rect.standardized().intersection(m_bounds);
    if (area.isEmpty())
        return;
    m_needsDisplay = true;
    // Shadows shaped by this picture are made again.
    markChanged();
    noteChangedArea(area);
    // When a full redraw is already pending, no rects are tracked.
    if (m_needsFullDisplay)
        return;
    // A new area merges into the first rect it overlaps.
    for (auto& dirty : m_dirtyRects) {
        if (dirty.intersects(area)) {
            dirty = dirty.unionWith(area);
            return;
        }
    }
    if (m_dirtyRects.size() < mostDirtyRects) {
        m_dirtyRects.push_back(area);
        return;
    }
    // Past mostDirtyRects, everything collapses into one union rect.
    for (const auto& dirty : m_dirtyRects)
        area = area.unionWith(dirty);
    m_dirtyRects = { area };
}

bool CALayer::moveDrawnContents(const CGRect& area, CGFloat dy)
{
    // Returns false only when it fell back to redrawing the area.
    CGRect moved = area.standardized().intersection(m_bounds);
    if (moved.isEmpty() || dy == 0)
        return true;
    // A full redraw is coming anyway, so there is nothing to move.
    if (m_needsDisplay && m_needsFullDisplay)
        return true;
    CGFloat pixels = dy * m_contentsScale;
    CGImage* image = drawnContentsForUpdate();
    // A fractional pixel shift, such as dy 0.5 at scale 1, cannot be copied, so the area is
    // redrawn instead.
    if (!image || std::abs(pixels - std::round(pixels)) > 1e-6) {
        setNeedsDisplayInRect(moved);
        return false;
    }
    // Whole device rows: the area's edges rounded inwards, so that no pixel outside it changes.
    auto shift = static_cast<std::ptrdiff_t>(std::lround(pixels));
    auto rows = static_cast<std::ptrdiff_t>(image->height());
    // The edges round inwards with a 1e-6 tolerance: an area from y 10.3 to 50 at scale 1 covers
    // rows 11 to 49.
    auto top = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(std::ceil((moved.minY() - m_bounds.minY()) * m_contentsScale - 1e-6)), 0, rows);
    auto bottom = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(std::floor((moved.maxY() - m_bounds.minY()) * m_contentsScale + 1e-6)), top, rows);
    auto left = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(std::ceil((moved.minX() - m_bounds.minX()) * m_contentsScale - 1e-6)), 0, static_cast<std::ptrdiff_t>(image->width()));
    auto right = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(std::floor((moved.maxX() - m_bounds.minX()) * m_contentsScale + 1e-6)), left, static_cast<std::ptrdiff_t>(image->width()));
    // Each pixel is 4 bytes.
    std::size_t bytes = static_cast<std::size_t>(right - left) * 4;
    auto copyRow = [&](std::ptrdiff_t from) {
        std::ptrdiff_t to = from + shift;
        // Rows whose destination falls outside the area are dropped.
        if (to >= top && to < bottom)
            std::memmove(image->row(static_cast<std::size_t>(to)) + left * 4, image->row(static_cast<std::size_t>(from)) + left * 4, bytes);
    };
    // A downward shift copies bottom-up so that no source row is overwritten before it is read.
    if (shift > 0) {
        for (std::ptrdiff_t y = bottom - 1; y >= top; --y)
            copyRow(y);
    } else {
        for (std::ptrdiff_t y = top; y < bottom; ++y)
            copyRow(y);
    }
    // Pixels still waiting for display moved with the rest; the rows left behind, and rows the
    // area only partly covers, need drawing.
    auto pending = m_dirtyRects;
    for (const auto& dirty : pending)
        setNeedsDisplayInRect(dirty.offsetBy(0, dy));
    // For an area from y 0 to 100, dy 10 exposes y 0 to 10 and dy -10 exposes y 90 to 100.
    CGRect leftBehind = dy > 0 ? CGRect { moved.minX(), moved.minY(), moved.width(), std::min(dy, moved.height()) }
                               : CGRect { moved.minX(), std::max(moved.minY(), moved.maxY() + dy), moved.width(), std::min(-dy, moved.height()) };
    setNeedsDisplayInRect(leftBehind);
    markChanged();
    CGFloat pixel = 1 / m_contentsScale;
    auto onPixelEdge = [&](CGFloat value, CGFloat origin) {
        CGFloat at = (value - origin) * m_contentsScale;
        return std::abs(at - std::round(at)) < 1e-6;
    };
    // Edges that fall inside a pixel are redrawn one pixel wide.
    if (!onPixelEdge(moved.minY(), m_bounds.minY()))
        setNeedsDisplayInRect({ moved.minX(), moved.minY(), moved.width(), pixel });
    if (!onPixelEdge(moved.maxY(), m_bounds.minY()))
        setNeedsDisplayInRect({ moved.minX(), moved.maxY() - pixel, moved.width(), pixel });
    if (!onPixelEdge(moved.minX(), m_bounds.minX()))
        setNeedsDisplayInRect({ moved.minX(), moved.minY(), pixel, moved.height() });
    if (!onPixelEdge(moved.maxX(), m_bounds.minX()))
        setNeedsDisplayInRect({ moved.maxX() - pixel, moved.minY(), pixel, moved.height() });
    noteChangedArea(moved);
    return true;
}

void CALayer::display()
{
    // No dirty rects means a whole redraw.
    bool full = m_needsFullDisplay || m_dirtyRects.empty();
    auto dirtyRects = std::move(m_dirtyRects);
    m_dirtyRects.clear();
    m_needsDisplay = false;
    m_needsFullDisplay = false;
    // Without a delegate, the flags are cleared and the existing contents are kept.
    if (!m_delegate)
        return;
    if (!full && drawnContentsForUpdate()) {
        auto context = CGContext::makeBitmapOver(m_contents, m_contentsScale);
        context->translateBy(-m_bounds.origin.x, -m_bounds.origin.y);
        // Whole device pixels, so that no pixel at an edge is blended over its old self.
        cairo_t* cr = context->cairo();
        for (const auto& dirty : dirtyRects) {
            double x0 = dirty.minX(), y0 = dirty.minY(), x1 = dirty.maxX(), y1 = dirty.maxY();
            // Each rect is converted to device space and snapped outwards; cairo_save and
            // cairo_restore leave the path in place, so the rectangles accumulate.
            cairo_user_to_device(cr, &x0, &y0);
            cairo_user_to_device(cr, &x1, &y1);
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_rectangle(cr, std::floor(x0), std::floor(y0), std::ceil(x1) - std::floor(x0), std::ceil(y1) - std::floor(y0));
            cairo_restore(cr);
        }
        // The clip covers the union of the rects, which are cleared to transparent before drawing.
        cairo_clip(cr);
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        drawInContext(*context);
        context->bitmap();
        return;
    }
    auto width = static_cast<std::size_t>(std::ceil(m_bounds.width() * m_contentsScale));
    auto height = static_cast<std::size_t>(std::ceil(m_bounds.height() * m_contentsScale));
    auto context = CGContext::makeBitmap(width, height, m_contentsScale);
    // When no bitmap can be made, contents that display made earlier are dropped.
    if (!context) {
        if (m_contentsFromDisplay) {
            m_contents = nullptr;
            markChanged();
        }
        return;
    }
    context->translateBy(-m_bounds.origin.x, -m_bounds.origin.y);
    drawInContext(*context);
    auto image = context->bitmap();
    bool drewSomething = false;
    // Scans byte 3 of each 4-byte pixel and stops at the first non-zero one.
    for (std::size_t i = 3; i < image->bytesPerRow() * image->height() && !drewSomething; i += 4)
        drewSomething = image->data()[i] != 0;
    // A fully transparent result clears only contents that display made earlier; contents set by a
    // caller stay.
    if (drewSomething || m_contentsFromDisplay) {
        m_contents = drewSomething ? image : nullptr;
        m_contentsFromDisplay = drewSomething;
        markChanged();
    }
    // Recording the drawn bounds lets later partial updates check that the bitmap still matches
    // them.
    m_drawnBounds = m_bounds;
}

void CALayer::drawInContext(CGContext& context)
{
    if (m_delegate)
        m_delegate->drawLayer(*this, context);
}
