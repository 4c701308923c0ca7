#include "QuartzCore/CALayer.h"

#include <algorithm>
#include <cmath>

CALayer::CALayer(const CALayer& other)
    : std::enable_shared_from_this<CALayer>()
    , m_bounds(other.m_bounds)
    , m_position(other.m_position)
    , m_anchorPoint(other.m_anchorPoint)
    , m_zPosition(other.m_zPosition)
    , m_transform(other.m_transform)
    , m_hidden(other.m_hidden)
    , m_opacity(other.m_opacity)
    , m_masksToBounds(other.m_masksToBounds)
    , m_backgroundColor(other.m_backgroundColor)
    , m_cornerRadius(other.m_cornerRadius)
    , m_maskedCorners(other.m_maskedCorners)
    , m_borderWidth(other.m_borderWidth)
    , m_borderColor(other.m_borderColor)
    , m_shadowColor(other.m_shadowColor)
    , m_shadowOpacity(other.m_shadowOpacity)
    , m_shadowOffset(other.m_shadowOffset)
    , m_shadowRadius(other.m_shadowRadius)
    , m_shadowPath(other.m_shadowPath)
    , m_contents(other.m_contents)
    , m_contentsGravity(other.m_contentsGravity)
    , m_contentsScale(other.m_contentsScale)
    , m_name(other.m_name)
{
}

CALayer::~CALayer()
{
    for (auto& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
}

void CALayer::setBounds(const CGRect& bounds)
{
    if (bounds.isNull() || !std::isfinite(bounds.size.width) || !std::isfinite(bounds.size.height))
        return;
    change("bounds", m_bounds, bounds);
}

void CALayer::setPosition(CGPoint position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        return;
    change("position", m_position, position);
}

void CALayer::setAnchorPoint(CGPoint point) { change("anchorPoint", m_anchorPoint, point); }
void CALayer::setZPosition(CGFloat z) { change("zPosition", m_zPosition, z); }
void CALayer::setTransform(const CATransform3D& transform) { change("transform", m_transform, transform); }
void CALayer::setOpacity(double opacity)
{
    if (std::isnan(opacity))
        return;
    change("opacity", m_opacity, std::clamp(opacity, 0.0, 1.0));
}
void CALayer::setBackgroundColor(CGColorRef color) { change("backgroundColor", m_backgroundColor, std::move(color)); }
void CALayer::setCornerRadius(CGFloat radius) { change("cornerRadius", m_cornerRadius, std::max(0.0, radius)); }
void CALayer::setBorderWidth(CGFloat width) { change("borderWidth", m_borderWidth, std::max(0.0, width)); }
void CALayer::setBorderColor(CGColorRef color) { change("borderColor", m_borderColor, std::move(color)); }
void CALayer::setShadowColor(CGColorRef color) { change("shadowColor", m_shadowColor, std::move(color)); }
void CALayer::setShadowOpacity(double opacity) { change("shadowOpacity", m_shadowOpacity, std::clamp(opacity, 0.0, 1.0)); }
void CALayer::setShadowOffset(CGSize offset) { change("shadowOffset", m_shadowOffset, offset); }
void CALayer::setShadowRadius(CGFloat radius) { change("shadowRadius", m_shadowRadius, std::max(0.0, radius)); }

void CALayer::setShadowPath(std::optional<CGPath> path)
{
    CAValue oldValue = m_shadowPath.value_or(CGPath {});
    m_shadowPath = std::move(path);
    didChangeValue("shadowPath", std::move(oldValue));
}

void CALayer::setContents(CGImageRef image)
{
    bool sameSize = image && m_contents && image->width() == m_contents->width() && image->height() == m_contents->height();
    m_contents = std::move(image);
    m_contentsFromDisplay = false;
    markChanged();
    auto self = weak_from_this().lock();
    if (sameSize && self)
        CALayerChanges::noteContents(self);
    else
        CALayerChanges::note();
}

void CALayer::setContentsScale(CGFloat scale)
{
    if (scale > 0 && std::isfinite(scale) && scale != m_contentsScale) {
        m_contentsScale = scale;
        noteChange();
    }
}

CGAffineTransform CALayer::transformToSuperlayer() const
{
    CGPoint anchor { m_bounds.origin.x + m_anchorPoint.x * m_bounds.size.width,
        m_bounds.origin.y + m_anchorPoint.y * m_bounds.size.height };
    return CGAffineTransform::makeTranslation(-anchor.x, -anchor.y)
        .concatenating(m_transform.affine())
        .concatenating(CGAffineTransform::makeTranslation(m_position.x, m_position.y));
}

CGRect CALayer::frame() const
{
    return transformToSuperlayer().apply(m_bounds);
}

void CALayer::setFrame(const CGRect& frame)
{
    if (frame.isNull() || !std::isfinite(frame.size.width) || !std::isfinite(frame.size.height))
        return;
    CGRect f = frame.standardized();
    // Under a scale the bounds keep the untransformed size, as the platform does.
    CGSize size = f.size;
    auto affine = m_transform.affine();
    if (affine.b == 0 && affine.c == 0 && affine.a != 0 && affine.d != 0)
        size = { f.width() / std::abs(affine.a), f.height() / std::abs(affine.d) };
    setPosition({ f.minX() + m_anchorPoint.x * f.width(), f.minY() + m_anchorPoint.y * f.height() });
    setBounds({ m_bounds.origin, size });
}

void CALayer::displayIfNeeded()
{
    if (m_needsDisplay)
        display();
}

void CALayer::display()
{
    m_needsDisplay = false;
    if (!m_delegate)
        return;
    auto width = static_cast<std::size_t>(std::ceil(m_bounds.width() * m_contentsScale));
    auto height = static_cast<std::size_t>(std::ceil(m_bounds.height() * m_contentsScale));
    auto context = CGContext::makeBitmap(width, height, m_contentsScale);
    if (!context) {
        if (m_contentsFromDisplay) {
            m_contents = nullptr;
            markChanged();
        }
        return;
    }
    context->translateBy(-m_bounds.origin.x, -m_bounds.origin.y);
    drawInContext(*context);
    auto image = context->bitmap();
    bool drewSomething = false;
    for (std::size_t i = 3; i < image->bytesPerRow() * image->height() && !drewSomething; i += 4)
        drewSomething = image->data()[i] != 0;
    if (drewSomething || m_contentsFromDisplay) {
        m_contents = drewSomething ? image : nullptr;
        m_contentsFromDisplay = drewSomething;
        markChanged();
    }
}

void CALayer::drawInContext(CGContext& context)
{
    if (m_delegate)
        m_delegate->drawLayer(*this, context);
}
