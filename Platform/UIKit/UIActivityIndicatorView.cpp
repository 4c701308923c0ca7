/*
 * Draws a spinner as twelve shape layers inside one container layer. The container is rebuilt
 * whenever the style or colour changes and is centred in the bounds by layoutSubviews.
 * startAnimating and stopAnimating add or remove a repeating rotation on the container and show or
 * hide the view.
 */
#include "UIKit/UIActivityIndicatorView.h"

#include "QuartzCore/CATransaction.h"

#include <numbers>

namespace {

constexpr int spokeCount = 12;

bool isLarge(UIActivityIndicatorViewStyle style)
{
    return style == UIActivityIndicatorViewStyle::Large || style == UIActivityIndicatorViewStyle::WhiteLarge;
}

}

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style)
    : UIView(CGRect {})
    , m_style(style)
    , m_spokes(CALayer::make())
{
    // Not touchable, sized to its style, and hidden until startAnimating.
    setUserInteractionEnabled(false);
    CGSize size = intrinsicContentSize();
    setFrame({ 0, 0, size.width, size.height });
    layer()->addSublayer(m_spokes);
    rebuildSpokes();
    setHidden(true);
}

void UIActivityIndicatorView::setStyle(UIActivityIndicatorViewStyle style)
{
    m_style = style;
    rebuildSpokes();
    invalidateIntrinsicContentSize();
}

UIColorRef UIActivityIndicatorView::color() const
{
    if (m_color)
        return m_color;
    // Medium, Large and Gray all default to grey.
    bool white = m_style == UIActivityIndicatorViewStyle::White || m_style == UIActivityIndicatorViewStyle::WhiteLarge;
    return white ? UIColor::white() : UIColor::gray();
}

void UIActivityIndicatorView::setColor(UIColorRef color)
{
    m_color = std::move(color);
    rebuildSpokes();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While animating, the view stays visible; the setting takes effect at the next stop.
    if (!m_animating)
        setHidden(hides);
}

CGSize UIActivityIndicatorView::intrinsicContentSize() const
{
    return isLarge(m_style) ? CGSize { 37, 37 } : CGSize { 20, 20 };
}

void UIActivityIndicatorView::rebuildSpokes()
{
    // Actions are disabled so the new spokes appear at once, without implicit animations.
    CATransaction::begin();
    CATransaction::setDisableActions(true);
    // Removes from the back each time because removeFromSuperlayer changes the list being read.
    while (!m_spokes->sublayers().empty())
        m_spokes->sublayers().back()->removeFromSuperlayer();
    CGSize size = intrinsicContentSize();
    CGFloat radius = size.width / 2;
    // Medium is 20 across, giving radius 10, spoke length 4.5 and width 2; Large is 37, giving
    // length about 8.3 and width about 3.
    CGFloat length = radius * 0.45, width = size.width * (isLarge(m_style) ? 0.08 : 0.1);
    m_spokes->setBounds({ 0, 0, size.width, size.height });
    for (int i = 0; i < spokeCount; ++i) {
        auto spoke = CAShapeLayer::make();
        // Each spoke layer covers the whole square with its bar at the top centre; spoke i is
        // turned by i/12 of a turn, 30° apart.
        CGRect bar { radius - width / 2, 0, width, length };
        spoke->setPath(CGPath::roundedRect(bar, width / 2));
        spoke->setFillColor(color()->cgColor());
        spoke->setFrame({ 0, 0, size.width, size.height });
        // The leading spoke is the darkest; the trail fades behind it.
        spoke->setOpacity(0.25 + 0.75 * (i + 1) / spokeCount);
        spoke->setTransform(CATransform3D::makeRotation(2 * std::numbers::pi * i / spokeCount, 0, 0, 1));
        m_spokes->addSublayer(spoke);
    }
    CATransaction::commit();
    // Asks for layout so the rebuilt container is centred again.
    setNeedsLayout();
}

void UIActivityIndicatorView::layoutSubviews()
{
    UIView::layoutSubviews();
    CATransaction::begin();
    CATransaction::setDisableActions(true);
    m_spokes->setPosition({ bounds().midX(), bounds().midY() });
    CATransaction::commit();
}

void UIActivityIndicatorView::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    setHidden(false);
    auto spin = CABasicAnimation::make("transform.rotation.z");
    spin->setFromValue(0.0);
    spin->setToValue(2 * std::numbers::pi);
    spin->setDuration(1);
    spin->setRepeatCount(CAAnimation::repeatForever);
    // One full turn per second, forever; the key lets stopAnimating remove exactly this animation.
    m_spokes->addAnimation(spin, spinKey);
}

void UIActivityIndicatorView::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    m_spokes->removeAnimation(spinKey);
    if (m_hidesWhenStopped)
        setHidden(true);
}
