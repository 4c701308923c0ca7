/*
 * Styles the button in two passes. updateStyle picks the layer and text styles from the kind and
 * the enabled state. refreshAppearance sets alpha, insets and the pressed scale from the control
 * state. Both passes run when enabling changes or the frame changes; highlighting or setting an
 * image reruns only refreshAppearance. While loading, a spinner replaces the title and image and
 * touches are blocked.
 */
#include "QuillhammerComponents/UI/Buttons/Button.h"

#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/UI/Styles/ApplyTextStyle.h"
#include "QuillhammerComponents/UI/Styles/LayerStyleProvider.h"
#include "QuillhammerComponents/UI/Styles/TextStyleProvider.h"
#include "QuillhammerComponents/UI/Styles/UIViewLayerStyle.h"

#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

namespace quillhammer {

Button::Kind Button::Kind::custom(LayerStyle layerStyle, TextStyle textStyle, CGFloat preferedHeight)
{
    // Only custom kinds carry their own layer style, text style and height.
    Kind kind(Case::Custom);
    kind.m_layerStyle = std::move(layerStyle);
    kind.m_textStyle = std::move(textStyle);
    kind.m_preferedHeight = preferedHeight;
    return kind;
}

Button::Button(Token, const CGRect& frame, Kind kind, Alignment alignment)
    : UIButton(frame)
    , m_kind(std::move(kind))
    , m_alignment(alignment)
    , m_activityIndicator(UIActivityIndicatorView::make(UIActivityIndicatorViewStyle::White))
{
}

std::shared_ptr<Button> Button::make(const CGRect& frame, Kind kind, Alignment alignment)
{
    auto button = std::make_shared<Button>(Token {}, frame, std::move(kind), alignment);
    button->setUp();
    return button;
}

void Button::setUp()
{
    m_activityIndicator->setHidesWhenStopped(true);
    m_activityIndicator->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_activityIndicator);
    NSLayoutConstraint::activateConstraints({
        m_activityIndicator->centerXAnchor().constraintEqualTo(centerXAnchor()),
        m_activityIndicator->centerYAnchor().constraintEqualTo(centerYAnchor()),
    });
    setContentHuggingPriority(UILayoutPriorityRequired, UILayoutConstraintAxis::Vertical);
    // The height constraint's constant is taken once here, so later changes to the intrinsic
    // height do not move it.
    heightAnchor().constraintEqualToConstant(intrinsicContentSize().height)->setActive(true);
    setAdjustsImageWhenHighlighted(false);
}

CGSize Button::intrinsicContentSize() const
{
    CGFloat height = m_kind.isCustom() ? m_kind.preferedHeight() : 60;
    // The width is the platform content width plus 32 points; the height is 60 unless the kind is
    // custom.
    return { UIButton::intrinsicContentSize().width + 32, height };
}

void Button::updateStyle(bool animated)
{
    TextStyle body = TextStyles::body();
    // body is held in a local so that text can refer to either it or the custom style.
    const TextStyle& text = m_kind.isCustom() ? *m_kind.textStyle() : body;
    // A disabled button uses the disabled layer style whatever its kind, and keeps its text style
    // in the secondary colour.
    if (!isEnabled()) {
        setLayerStyle(*this, LayerStyles::disabledButton(), animated);
        setTextStyle(*this, text.with(Colors::textSecondary()));
        return;
    }
    if (m_kind.isCustom()) {
        setLayerStyle(*this, *m_kind.layerStyle(), animated);
        setTextStyle(*this, text);
        return;
    }
    setLayerStyle(*this, m_kind.isPrimary() ? LayerStyles::primaryButton() : LayerStyles::secondaryButton(), animated);
    // Primary and secondary kinds differ only in layer style.
    setTextStyle(*this, body.with(Colors::textTertiary()));
}

void Button::refreshAppearance()
{
    // While loading, the button stays fully opaque and its insets and transform are left
    // unchanged.
    if (m_isLoading) {
        setAlpha(1);
        return;
    }
    // A highlighted or a selected button both count as pressed.
    bool pressed = state() & (UIControlStateHighlighted | UIControlStateSelected);
    setAlpha(pressed ? pressedAlpha : 1);
    if (m_alignment == Alignment::Center) {
        setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Center);
        setImageEdgeInsets({ 0, 0, 0, 10 });
        // The title moves 10 points right only when there is an image to leave room for.
        setTitleEdgeInsets(imageView()->image() ? UIEdgeInsets { 0, 10, 0, 0 } : UIEdgeInsets {});
    } else {
        setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
        setContentEdgeInsets({ 0, 20, 0, 0 });
        setTitleEdgeInsets({ 0, 20, 0, 0 });
    }
    setTransform(isHighlighted() ? CGAffineTransform::makeScale(pressedScale, pressedScale) : CGAffineTransform::identity());
    invalidateIntrinsicContentSize();
}

void Button::layoutSubviews()
{
    UIButton::layoutSubviews();
    // Layout passes that leave the frame unchanged skip restyling.
    if (frame() == m_oldFrame)
        return;
    m_oldFrame = frame();
    updateStyle(false);
    refreshAppearance();
}

void Button::setEnabled(bool enabled)
{
    // changed is read before the base call updates isEnabled.
    bool changed = enabled != isEnabled();
    UIButton::setEnabled(enabled);
    if (!changed)
        return;
    updateStyle(false);
    refreshAppearance();
}

void Button::setHighlighted(bool highlighted)
{
    UIButton::setHighlighted(highlighted);
    UIView::animate(0.1, [this] { refreshAppearance(); });
}

void Button::setImage(UIImageRef image, UIControlState state)
{
    UIButton::setImage(std::move(image), state);
    refreshAppearance();
}

void Button::startLoading()
{
    // Repeated calls do nothing, so start and stop need not be balanced.
    if (m_isLoading)
        return;
    m_isLoading = true;
    setUserInteractionEnabled(false);
    titleLabel()->setHidden(true);
    imageView()->setHidden(true);
    m_activityIndicator->startAnimating();
    refreshAppearance();
}

void Button::stopLoading()
{
    if (!m_isLoading)
        return;
    m_isLoading = false;
    m_activityIndicator->stopAnimating();
    titleLabel()->setHidden(false);
    imageView()->setHidden(false);
    setUserInteractionEnabled(true);
    refreshAppearance();
}

}
