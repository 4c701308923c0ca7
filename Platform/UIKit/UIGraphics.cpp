/*
 * Keeps a per-thread stack of drawing contexts. Each entry is either an image context, marked by a
 * nonzero scale, or a context pushed by a caller. Pop and End each remove only their own kind from
 * the top, so a mismatched call leaves the stack unchanged. The current context is always the top
 * entry.
 */
#include "UIKit/UIGraphics.h"

#include "UIKit/UIScreen.h"

#include <cmath>
#include <vector>

namespace {

struct Entry {
    CGContextRef context;
    CGFloat imageScale { 0 }; // 0 for contexts that are not image contexts
};

std::vector<Entry>& stack()
{
    // Being thread_local, contexts pushed on one thread are invisible on others.
    thread_local std::vector<Entry> contexts;
    return contexts;
}

}

void UIGraphicsPushContext(const CGContextRef& context) { stack().push_back({ context, 0 }); }

void UIGraphicsPopContext()
{
    if (!stack().empty() && stack().back().imageScale == 0)
        stack().pop_back();
}

CGContextRef UIGraphicsGetCurrentContext() { return stack().empty() ? nullptr : stack().back().context; }

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale)
{
    // A scale of 0 or less, NaN or infinity falls back to the main screen's scale.
    if (scale <= 0 || !std::isfinite(scale))
        scale = UIScreen::main()->scale();
    // The negated comparisons also reject NaN sizes. Pixel sizes round up: 10.3 × 4 points at
    // scale 2 becomes 21 × 8 pixels.
    if (!(size.width > 0) || !(size.height > 0) || !std::isfinite(size.width * size.height * scale))
        return;
    auto width = static_cast<std::size_t>(std::ceil(size.width * scale));
    auto height = static_cast<std::size_t>(std::ceil(size.height * scale));
    if (!CGImage::isAcceptableSize(width, height))
        return;
    auto context = CGContext::makeBitmap(width, height, scale);
    // Opaque contexts start black, filled over the rectangle given in points.
    if (opaque) {
        context->setFillColor(CGColor::makeGray(0, 1));
        context->fill({ 0, 0, size.width, size.height });
    }
    stack().push_back({ context, scale });
}

UIImageRef UIGraphicsGetImageFromCurrentImageContext()
{
    if (stack().empty() || stack().back().imageScale == 0)
        return nullptr;
    // The image is a snapshot; the context stays on the stack until UIGraphicsEndImageContext.
    return UIImage::make(stack().back().context->makeImage(), stack().back().imageScale);
}

void UIGraphicsEndImageContext()
{
    if (!stack().empty() && stack().back().imageScale != 0)
        stack().pop_back();
}
