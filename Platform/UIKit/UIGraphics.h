#pragma once

#include "CoreGraphics/CGContext.h"
#include "UIKit/UIImage.h"

// The stack of current drawing contexts of the calling thread: image contexts begun here, and
// the contexts that views draw into.
void UIGraphicsPushContext(const CGContextRef& context);
void UIGraphicsPopContext();
CGContextRef UIGraphicsGetCurrentContext();

// A transparent (or, when `opaque`, black) bitmap of `size` points at `scale` pixels per point;
// scale 0 means the main screen's scale. An empty or absurd size begins no context.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
inline void UIGraphicsBeginImageContext(CGSize size) { UIGraphicsBeginImageContextWithOptions(size, false, 1); }
// Null when the current context is not an image context.
UIImageRef UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();
