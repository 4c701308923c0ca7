/*
 * Draws the colour picker's centre button from two shape layers, a filled disc and a stroked plus
 * sign. Their paths are rebuilt from the bounds at creation and on each layout pass, and setColor
 * recolours the disc without touching the paths.
 */
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaAddButton.h"

#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

namespace quillhammer {

namespace {

// Shape layers that follow the button at once rather than fading into each new look.
std::shared_ptr<CAShapeLayer> immediateShapeLayer()
{
    auto layer = CAShapeLayer::make();
    // A null action for each of these keys turns off the implicit animation of that property.
    layer->setActions({ { "path", nullptr }, { "fillColor", nullptr }, { "strokeColor", nullptr }, { "lineWidth", nullptr } });
    return layer;
}

}

ChromaAddButton::ChromaAddButton(const CGRect& frame)
    : UIButton(frame)
{
    createGraphics();
}

void ChromaAddButton::createGraphics()
{
    m_circleLayer = immediateShapeLayer();
    layoutCircleLayer();
    m_circleLayer->setFillColor(m_color->cgColor());
    layer()->addSublayer(m_circleLayer);

    m_plusIconLayer = immediateShapeLayer();
    layoutPlusIconLayer();
    m_plusIconLayer->setFillColor(nullptr);
    m_plusIconLayer->setStrokeColor(UIColor::white()->cgColor());
    layer()->addSublayer(m_plusIconLayer);
}

void ChromaAddButton::setColor(UIColorRef color)
{
    m_color = std::move(color);
    m_circleLayer->setFillColor(m_color->cgColor());
    m_circleLayer->setStrokeColor(darkerColor(m_color, 0.075)->cgColor());
}

void ChromaAddButton::layoutCircleLayer()
{
    CGRect bounds = this->bounds();
    m_circleLayer->setPath(CGPath::ellipse(bounds));
    // The rim scales with the button at 4 % of the width, so a 50-point button gets a 2-point rim.
    m_circleLayer->setLineWidth(bounds.width() * 0.04);
}

void ChromaAddButton::layoutPlusIconLayer()
{
    CGFloat w = bounds().width(), h = bounds().height();
    CGPath plus;
    // Each arm spans a quarter of the side, centred: on a 40-point button the bars run from 15 to
    // 25 on both axes, and the line is 1.2 wide.
    plus.moveTo({ w / 2 - w / 8, h / 2 });
    plus.addLineTo({ w / 2 + w / 8, h / 2 });
    plus.moveTo({ w / 2, h / 2 + h / 8 });
    plus.addLineTo({ w / 2, h / 2 - h / 8 });
    m_plusIconLayer->setPath(plus);
    m_plusIconLayer->setLineWidth(w * 0.03);
}

void ChromaAddButton::layoutSubviews()
{
    UIButton::layoutSubviews();
    layoutCircleLayer();
    layoutPlusIconLayer();
}

}
