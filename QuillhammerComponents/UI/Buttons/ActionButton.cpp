/*
 * Assembles the action button in its factory: an icon and a label laid out as a pair, an orange
 * background and a white tint. layoutSubviews keeps the ends round at any height, and
 * setHighlighted animates a squeeze.
 */
#include "QuillhammerComponents/UI/Buttons/ActionButton.h"

#include "QuillhammerComponents/ColorPicker/ColorPalette.h"

namespace quillhammer {

std::shared_ptr<ActionButton> ActionButton::make(const std::string& title, UIImageRef image)
{
    auto button = std::make_shared<ActionButton>(Token {});
    auto& icon = button->m_imageView;
    auto& label = button->m_titleLabel;
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    icon->setContentMode(UIViewContentMode::Center);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setTextColor(UIColor::white());
    label->setFont(UIFont::systemFontOfSize(14, UIFontWeight::medium));
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    button->setBackgroundColor(ColorPalette::SafetyOrange());
    button->setTintColor(UIColor::white());
    button->addSubview(icon);
    button->addSubview(label);
    // The title sits right of centre so that icon and title together look centred.
    NSLayoutConstraint::activateConstraints({
        icon->trailingAnchor().constraintEqualTo(label->leadingAnchor(), -10),
        icon->centerYAnchor().constraintEqualTo(label->centerYAnchor()),
        label->centerXAnchor().constraintEqualTo(button->centerXAnchor(), 16),
        label->centerYAnchor().constraintEqualTo(button->centerYAnchor()),
    });
    label->setText(title);
    // The icon is drawn in the control's tint (white) whatever its own colours.
    icon->setImage(image ? image->withRenderingMode(UIImageRenderingMode::AlwaysTemplate) : nullptr);
    return button;
}

void ActionButton::layoutSubviews()
{
    UIControl::layoutSubviews();
    // A radius of half the height makes a capsule; for example, a 50-point button gets 25-point
    // round ends.
    layer()->setCornerRadius(bounds().height() * 0.5);
}

void ActionButton::setHighlighted(bool highlighted)
{
    UIControl::setHighlighted(highlighted);
    // Pressing scales the button to 90% of its width and 95% of its height over 0.3 s; releasing
    // returns it to the identity transform.
    UIView::animate(0.3, [this] { setTransform(isHighlighted() ? CGAffineTransform::makeScale(0.9, 0.95) : CGAffineTransform::identity()); });
}

}
