#pragma once

#include "CoreGraphics/CGContext.h"
#include "UIKit/NSAttributedString.h"

// Text measured and drawn with Pango. Layout does not depend on the drawing scale (metrics are
// not hinted), so a label measures the same on screen and in a 3× picture.
struct TextLayoutOptions {
    CGFloat width { 0 };   // 0 or less: lines only break at line feeds
    int maximumLines { 0 }; // 0: as many as the text needs
    NSTextAlignment alignment { NSTextAlignment::Natural };
    NSLineBreakMode lineBreakMode { NSLineBreakMode::ByWordWrapping };
    UIFontRef defaultFont;   // for runs without a font; null means the system font at 12
    UIColorRef defaultColor; // for runs without a colour; null means black
};

CGSize measureText(const NSAttributedString& text, const TextLayoutOptions& options);
// `origin` is the top left of the layout box (of `options.width` when it is positive).
void drawText(const NSAttributedString& text, const TextLayoutOptions& options, CGContext& context, CGPoint origin);

struct FontMetrics {
    CGFloat ascent { 0 };
    CGFloat descent { 0 };
    CGFloat lineHeight { 0 };
};
FontMetrics metricsOf(const UIFont& font);
