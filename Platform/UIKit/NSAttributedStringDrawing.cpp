/*
 * Measures and draws attributed text through the shared text layout routines. A width limit is
 * passed only when a size or rect supplies one, and drawing does nothing without a current
 * graphics context.
 */
#include "UIKit/NSAttributedString.h"
#include "UIKit/TextLayout.h"
#include "UIKit/UIGraphics.h"

#include <cmath>

CGSize NSAttributedString::size() const { return measureText(*this, {}); }

CGRect NSAttributedString::boundingRectWithSize(CGSize size) const
{
    TextLayoutOptions options;
    options.width = size.width;
    return { CGPointZero, measureText(*this, options) };
}

void NSAttributedString::drawAtPoint(CGPoint point) const
{
    if (auto context = UIGraphicsGetCurrentContext())
        drawText(*this, {}, *context, point);
}

void NSAttributedString::drawInRect(const CGRect& rect) const
{
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    TextLayoutOptions options;
    options.width = rect.width();
    // Saving the state around the clip keeps the clip from limiting the caller's later drawing on
    // the same context.
    context->saveGState();
    context->clip(rect);
    drawText(*this, options, *context, rect.origin);
    context->restoreGState();
}
