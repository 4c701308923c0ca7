/*
 * Builds the edition panel's buttons: plain text buttons, and icon tiles whose icon and caption
 * come from their EditIconType. A tile is constrained once in make, rounds its icon at every
 * layout, and restyles it through refreshAppearance both at layout and, animated, whenever its
 * highlight changes.
 */
#include "QuillhammerComponents/UI/Buttons/EditPanelButtons.h"

namespace quillhammer {

std::shared_ptr<SimpleButton> SimpleButton::make(const std::string& title, UIColorRef titleColor, CGFloat ofSize, CGFloat weight)
{
    // A system button with an empty frame, placed by constraints; its title and title colour are
    // set for the normal state only.
    auto button = std::make_shared<SimpleButton>(CGRect {}, UIButtonType::System);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(std::move(titleColor), UIControlStateNormal);
    if (auto label = button->titleLabel())
        label->setFont(UIFont::systemFontOfSize(ofSize, weight));
    return button;
}

EditIconButton::EditIconButton(Token, EditIconType type)
    : m_type(type)
{
}

std::shared_ptr<EditIconButton> EditIconButton::make(EditIconType type)
{
    auto tile = std::make_shared<EditIconButton>(Token {}, type);
    auto& icon = tile->m_imageView;
    auto& caption = tile->m_title;
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    icon->setContentMode(UIViewContentMode::Center);
    caption->setTranslatesAutoresizingMaskIntoConstraints(false);
    caption->setTextAlignment(NSTextAlignment::Center);
    caption->setTextColor(UIColor::black());
    caption->setFont(UIFont::systemFontOfSize(10, UIFontWeight::medium));
    tile->setTranslatesAutoresizingMaskIntoConstraints(false);
    tile->setTintColor(UIColor::black());
    caption->setText(quillhammer::title(type));
    icon->setImage(quillhammer::image(type));
    tile->addSubview(icon);
    tile->addSubview(caption);
    // The icon is a centred square 0.8 of the tile's width, with the caption 8 points below it
    // down to the tile's bottom; at the intrinsic 100×100 the icon is 80×80.
    NSLayoutConstraint::activateConstraints({
        icon->centerXAnchor().constraintEqualTo(tile->centerXAnchor()),
        icon->centerYAnchor().constraintEqualTo(tile->centerYAnchor()),
        icon->widthAnchor().constraintEqualTo(tile->widthAnchor(), 0.8),
        icon->heightAnchor().constraintEqualTo(icon->widthAnchor()),
        caption->topAnchor().constraintEqualTo(icon->bottomAnchor(), 8),
        caption->bottomAnchor().constraintEqualTo(tile->bottomAnchor()),
        caption->leadingAnchor().constraintEqualTo(tile->leadingAnchor()),
        caption->trailingAnchor().constraintEqualTo(tile->trailingAnchor()),
    });
    return tile;
}

void EditIconButton::layoutSubviews()
{
    UIControl::layoutSubviews();
    // Runs after the base layout has sized the icon, so half its height makes the square a circle
    // (radius 40 at 80 points); the look is then redone without animation.
    m_imageView->layer()->setCornerRadius(m_imageView->bounds().height() * 0.5);
    refreshAppearance();
}

void EditIconButton::refreshAppearance()
{
    // Unpressed, a translucent grey ring at full size; pressed, a translucent grey fill at 0.8
    // scale, with the ring kept from before.
    if (!isHighlighted()) {
        m_imageView->setBackgroundColor(UIColor::clear());
        m_imageView->layer()->setBorderWidth(1);
        m_imageView->layer()->setBorderColor(UIColor::lightGray()->withAlphaComponent(0.5)->cgColor());
        m_imageView->setTransform(CGAffineTransform::identity());
        return;
    }
    m_imageView->setBackgroundColor(UIColor::lightGray()->withAlphaComponent(0.5));
    m_imageView->setTransform(CGAffineTransform::makeScale(0.8, 0.8));
}

void EditIconButton::setHighlighted(bool highlighted)
{
    UIControl::setHighlighted(highlighted);
    // The base call updates isHighlighted first, so the animated refresh reads the new state.
    UIView::animate(0.3, [this] { refreshAppearance(); });
}

}
