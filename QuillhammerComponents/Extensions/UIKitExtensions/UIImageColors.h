#pragma once

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"

#include <functional>
#include <memory>

namespace quillhammer {

// A four-colour scheme taken from a picture: the dominant colour as background (a non-black,
// non-white one when it is common enough) and three text colours that stand out against it and
// from each other. Colours are opaque.
struct UIImageColors {
    UIColorRef background;
    UIColorRef primary;
    UIColorRef secondary;
    UIColorRef detail;
};

// The long side of the reduced copy the colours are counted on, in points; highest keeps the size.
enum class UIImageColorsQuality { lowest, low, high, highest };
double rawValue(UIImageColorsQuality quality);

// The size of the reduced copy for a picture of `size` points.
CGSize reducedSize(CGSize size, UIImageColorsQuality quality);

// Synchronous. A picture without pixels gives no colours at all.
UIImageColors getColors(const UIImage& image, UIImageColorsQuality quality = UIImageColorsQuality::high);
// On the global queue; `completion` runs on the main queue.
void getColors(const UIImageRef& image, UIImageColorsQuality quality, std::function<void(UIImageColors)> completion);

}
