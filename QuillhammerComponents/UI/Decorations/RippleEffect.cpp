/*
 * Adds three disc layers at a view's centre and gives each the same repeating grow-and-fade
 * animation group, offset in time. deactivate strips the animations and layers again.
 */
#include "QuillhammerComponents/UI/Decorations/RippleEffect.h"

namespace quillhammer {

namespace {

std::shared_ptr<CAAnimationGroup> rippleAnimation()
{
    // The transforms are applied to the "transform.scale" key path, so the disc grows from nothing
    // to its full 75-point diameter.
    auto scale = CABasicAnimation::make("transform.scale");
    scale->setFromValue(CATransform3DMakeScale(0, 0, 1));
    scale->setToValue(CATransform3DMakeScale(1, 1, 1));
    scale->setDuration(1);

    auto opacity = CABasicAnimation::make("opacity");
    opacity->setFromValue(0.2);
    opacity->setToValue(0.0);
    opacity->setDuration(1);

    auto group = CAAnimationGroup::make();
    group->setAnimations({ scale, opacity });
    group->setTimingFunction(CAMediaTimingFunction::easeOut());
    // The group lasts 1.2 s while its two animations last 1 s, so each cycle ends with 0.2 s in
    // which they no longer run.
    group->setDuration(1.2);
    group->setRepeatCount(CAAnimation::repeatForever);
    group->setRemovedOnCompletion(false);
    return group;
}

}

RippleEffect::RippleEffect(std::shared_ptr<UIView> onView)
    : m_view(std::move(onView))
{
    CGRect bounds = m_view->bounds();
    // The disc is centred on the layer's origin, so the layer's position is the disc's centre.
    CGPath disc = CGPath::ellipse({ -diameter / 2, -diameter / 2, diameter, diameter });
    for (int i = 0; i < 3; ++i) {
        auto circle = CAShapeLayer::make();
        circle->setPath(disc);
        circle->setFillColor(CGColor::makeGray(0, 1));
        circle->setLineWidth(0);
        circle->setPosition({ bounds.width() * 0.5, bounds.height() * 0.5 });
        // The layer's own opacity is 0, so a disc shows only as the opacity animation drives it.
        circle->setOpacity(0);
        m_circles.push_back(circle);
        m_view->layer()->addSublayer(circle);
    }

    auto group = rippleAnimation();
    for (const auto& circle : m_circles) {
        // The offset is raised before each addAnimation, so the three calls see 0.15, 0.30 and
        // 0.45, staggering the discs.
        group->setTimeOffset(group->timeOffset() + 0.15);
        circle->addAnimation(group, animationKey);
    }
}

void RippleEffect::deactivate()
{
    for (const auto& circle : m_circles) {
        circle->removeAllAnimations();
        circle->removeFromSuperlayer();
    }
    // With the list emptied, a second call finds nothing to remove.
    m_circles.clear();
}

}
