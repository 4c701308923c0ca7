/*
 * Builds a white, shadowed circular badge holding a heart image and pins it to a corner of a host
 * view with Auto Layout.
 */
#include "QuillhammerComponents/Analytics/ReviewPromptHeart.h"

#include "QuillhammerComponents/Utils/ComponentsBundle.h"

#include "UIKit/UIImageView.h"

namespace quillhammer {

std::shared_ptr<UIView> addReviewPromptHeart(UIView& view, CGFloat size, CGFloat top, CGFloat trailing)
{
    auto badge = UIView::make();
    badge->setTranslatesAutoresizingMaskIntoConstraints(false);
    badge->setBackgroundColor(UIColor::white());
    // Half the side rounds the square into a disc: a size of 40 gives a radius of 20.
    badge->layer()->setCornerRadius(size / 2);
    badge->layer()->setShadowOpacity(0.15);
    badge->layer()->setShadowOffset({ 0, 1 });
    badge->layer()->setShadowRadius(2);

    // The heart fills 60 % of the disc, so that it reads as a badge and not as a bare icon.
    auto heart = UIImageView::make();
    heart->setTranslatesAutoresizingMaskIntoConstraints(false);
    heart->setContentMode(UIViewContentMode::ScaleAspectFit);
    heart->setImage(UIImage::imageNamed("heart-icon", componentsBundle()));
    badge->addSubview(heart);
    // Both views must be in the hierarchy before activation, since the constraints tie the heart
    // to the badge and the badge to the view.
    view.addSubview(badge);
    // The trailing offset is negated so that a positive `trailing` moves the badge inward; with a
    // size of 40 the heart is 24 points square.
    NSLayoutConstraint::activateConstraints({
        badge->widthAnchor().constraintEqualToConstant(size),
        badge->heightAnchor().constraintEqualToConstant(size),
        badge->topAnchor().constraintEqualTo(view.topAnchor(), top),
        badge->trailingAnchor().constraintEqualTo(view.trailingAnchor(), -trailing),
        heart->centerXAnchor().constraintEqualTo(badge->centerXAnchor()),
        heart->centerYAnchor().constraintEqualTo(badge->centerYAnchor()),
        heart->widthAnchor().constraintEqualTo(badge->widthAnchor(), 0.6),
        heart->heightAnchor().constraintEqualTo(badge->heightAnchor(), 0.6),
    });
    return badge;
}

}
