#pragma once

#include "UIKit/UIImage.h"
#include "UIKit/UIView.h"

#include <vector>

namespace quillhammer {

// Rounds only the corners in `corners` (a CACornerMask).
void roundCorners(UIView& view, unsigned corners, CGFloat radius);
// In list order.
void addSubviews(UIView& view, const std::vector<std::shared_ptr<UIView>>& views);
// Activates constraints holding the view's four edges on `container`'s.
void pinEdges(UIView& view, UIView& container);
// A picture of the view and its subviews at one pixel per point; null for an empty view.
UIImageRef screenGrab(UIView& view);

}
