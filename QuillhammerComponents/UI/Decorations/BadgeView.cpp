/*
 * Builds a fixed-size image marker and lets a Badgeable place it. BadgeView::make loads the image
 * for the kind and pins it to the badge's edges. Badgeable::addBadge swaps any earlier badge for a
 * new one inside the adopter's container and stores it through the adopter's setter, and
 * removeBadge hides it.
 */
#include "QuillhammerComponents/UI/Decorations/BadgeView.h"

#include "QuillhammerComponents/Utils/ComponentsBundle.h"

namespace quillhammer {

const char* BadgeView::imageName(Kind kind)
{
    // Every kind other than New maps to the easter-egg image.
    return kind == Kind::New ? "icon-new" : "icon-easteregg";
}

BadgeView::BadgeView(Token, Kind kind)
    : m_kind(kind)
    , m_imageView(UIImageView::make())
{
}

std::shared_ptr<BadgeView> BadgeView::make(Kind kind)
{
    auto badge = std::make_shared<BadgeView>(Token {}, kind);
    auto& image = badge->m_imageView;
    image->setImage(UIImage::imageNamed(imageName(kind), componentsBundle()));
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    badge->addSubview(image);
    // The image fills the badge and is fixed at side × side, so the badge itself is 40 × 40.
    NSLayoutConstraint::activateConstraints({
        image->topAnchor().constraintEqualTo(badge->topAnchor()),
        image->leadingAnchor().constraintEqualTo(badge->leadingAnchor()),
        image->trailingAnchor().constraintEqualTo(badge->trailingAnchor()),
        image->bottomAnchor().constraintEqualTo(badge->bottomAnchor()),
        image->widthAnchor().constraintEqualToConstant(side),
        image->heightAnchor().constraintEqualToConstant(side),
    });
    return badge;
}

void Badgeable::addBadge(BadgeView::Kind kind)
{
    // An earlier badge, even a hidden one, is taken out of the hierarchy, so a container holds at
    // most one badge from here.
    if (auto old = badgeView()) {
        old->removeFromSuperview();
        setBadgeView(nullptr);
    }
    auto container = badgeContainerView();
    auto badge = BadgeView::make(kind);
    badge->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(badge);
    setBadgeView(badge);
    NSLayoutConstraint::activateConstraints({
        badge->centerXAnchor().constraintEqualTo(container->centerXAnchor()),
        badge->topAnchor().constraintEqualTo(container->topAnchor(), 4),
    });
    badge->setHidden(false);
}

void Badgeable::removeBadge()
{
    // Does nothing when no badge is set.
    if (auto badge = badgeView())
        badge->setHidden(true);
}

}
