#pragma once

#include "CoreGraphics/CGColor.h"
#include "CoreGraphics/CGImage.h"
#include "CoreGraphics/CGPath.h"

#include <memory>
#include <vector>

typedef struct _cairo cairo_t;

enum class CGLineCap { Butt, Round, Square };
enum class CGLineJoin { Miter, Round, Bevel };

// A drawing context: a Cairo context over a BGRA bitmap or over whatever a caller gives it.
// User space has its origin at the top left and y growing downwards. The path being built is
// the context's own, consumed by fill and stroke as on the platform.
class CGContext {
public:
    // A context over a new transparent bitmap of `width` × `height` pixels; user space is scaled by
    // `scale` so that one unit is `scale` pixels. Null for an unacceptable size.
    static std::shared_ptr<CGContext> makeBitmap(std::size_t width, std::size_t height, CGFloat scale = 1);
    // A context drawing into `image` itself, as it is (the caller owns the picture's sharing).
    static std::shared_ptr<CGContext> makeBitmapOver(CGImageRef image, CGFloat scale = 1);
    // Draws through `cairo`, which stays the caller's (referenced while this context lives).
    static std::shared_ptr<CGContext> wrap(cairo_t* cairo);

    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    void saveGState();
    void restoreGState();

    void translateBy(CGFloat x, CGFloat y);
    void scaleBy(CGFloat sx, CGFloat sy);
    void rotateBy(CGFloat angle);
    void concatenateCTM(const CGAffineTransform& transform);
    CGAffineTransform ctm() const;

    void beginPath();
    void moveTo(CGPoint point);
    void addLineTo(CGPoint point);
    void addCurveTo(CGPoint control1, CGPoint control2, CGPoint end);
    void addQuadCurveTo(CGPoint control, CGPoint end);
    void addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void addRect(const CGRect& rect);
    void addEllipse(const CGRect& rect);
    void addPath(const CGPath& path);
    void closePath();

    void fillPath(bool evenOdd = false);
    void strokePath();
    void fillAndStrokePath();
    void fill(const CGRect& rect);
    void stroke(const CGRect& rect);
    void fillEllipse(const CGRect& rect);
    void strokeEllipse(const CGRect& rect);
    // Makes the rectangle transparent.
    void clear(const CGRect& rect);
    // Intersects the clip with the current path (consumed) or a rectangle.
    void clip(bool evenOdd = false);
    void clip(const CGRect& rect);

    void setFillColor(const CGColorRef& color);
    void setStrokeColor(const CGColorRef& color);
    void setLineWidth(CGFloat width);
    void setLineCap(CGLineCap cap);
    void setLineJoin(CGLineJoin join);
    // Multiplies everything drawn afterwards.
    void setAlpha(CGFloat alpha);

    // Draws the whole image scaled into `rect`, upright.
    void draw(const CGImage& image, const CGRect& rect);
    // Colours at `locations` (0…1, one per colour; even spread when empty) along start → end,
    // extended beyond both ends, over the current clip.
    void drawLinearGradient(const std::vector<CGColorRef>& colors, const std::vector<CGFloat>& locations,
        CGPoint start, CGPoint end);

    // The bitmap behind a bitmap context (null for a wrapped one), after pending drawing.
    CGImageRef bitmap() const;
    // A copy of the bitmap.
    CGImageRef makeImage() const;

    cairo_t* cairo() const { return m_cairo; }
    CGFloat alpha() const { return m_state.alpha; }

private:
    CGContext() = default;
    struct State {
        CGColorRef fill;
        CGColorRef stroke;
        CGFloat alpha { 1 };
    };
    void setSource(const CGColorRef& color);

    cairo_t* m_cairo { nullptr };
    CGImageRef m_bitmap;
    State m_state;
    std::vector<State> m_savedStates;
};

using CGContextRef = std::shared_ptr<CGContext>;
