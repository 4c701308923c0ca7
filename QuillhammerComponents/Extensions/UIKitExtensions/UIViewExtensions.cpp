/*
 * Small UIView helpers: corner rounding through the layer, edge pinning with Auto Layout, bulk
 * subview insertion and rendering a view into a picture.
 */
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIViewExtensions.h"

#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIGraphics.h"

namespace quillhammer {

void roundCorners(UIView& view, unsigned corners, CGFloat radius)
{
    view.layer()->setCornerRadius(radius);
    // The radius applies only to the corners in the mask; the others stay square.
    view.layer()->setMaskedCorners(corners);
}

void pinEdges(UIView& view, UIView& container)
{
    // All four constraints are activated together; for them to act, the view must already be in
    // container's hierarchy.
    NSLayoutConstraint::activateConstraints({
        view.topAnchor().constraintEqualTo(container.topAnchor()),
        view.bottomAnchor().constraintEqualTo(container.bottomAnchor()),
        view.leadingAnchor().constraintEqualTo(container.leadingAnchor()),
        view.trailingAnchor().constraintEqualTo(container.trailingAnchor()),
    });
}

void addSubviews(UIView& view, const std::vector<std::shared_ptr<UIView>>& views)
{
    for (const auto& subview : views)
        view.addSubview(subview);
}

UIImageRef screenGrab(UIView& view)
{
    // Scale 1.0 gives one pixel per point whatever the screen.
    UIGraphicsBeginImageContextWithOptions(view.bounds().size, false, 1.0);
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return nullptr;
    // Layout is brought up to date first, so the picture shows the current frames.
    view.layoutIfNeeded();
    CGPoint origin = view.bounds().origin;
    // Shifting by the bounds origin draws the visible part: a scroll view scrolled to (0, 300)
    // moves its content up by 300, so that area lands at the picture's top-left.
    context->translateBy(-origin.x, -origin.y);
    view.layer()->renderInContext(*context);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

}
