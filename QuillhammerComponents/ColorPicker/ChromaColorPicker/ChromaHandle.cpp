/*
 * Draws the handle as a filled ellipse layer with a white rim sized to the view, and lays it out
 * again whenever the frame or the layout changes.
 */
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaHandle.h"

namespace quillhammer {

ChromaHandle::ChromaHandle(const CGRect& frame)
    : UIView(frame)
{
    setBackgroundColor(UIColor::clear());
    // Without implicit actions, the disc changes colour, shape, rim and shadow at once.
    m_circleLayer->setActions({ { "fillColor", nullptr }, { "path", nullptr }, { "lineWidth", nullptr }, { "shadowPath", nullptr } });
    layoutCircleLayer();
    m_circleLayer->setStrokeColor(UIColor::white()->cgColor());
    m_circleLayer->setFillColor(m_color->cgColor());
    layer()->addSublayer(m_circleLayer);
}

void ChromaHandle::setColor(UIColorRef color)
{
    m_color = std::move(color);
    // A null colour leaves the disc unfilled.
    m_circleLayer->setFillColor(m_color ? m_color->cgColor() : nullptr);
}

std::optional<CGSize> ChromaHandle::shadowOffset() const
{
    // Zero opacity means no shadow was ever set, since setShadowOffset sets 0.3 and nothing here
    // clears it.
    if (m_circleLayer->shadowOpacity() == 0)
        return std::nullopt;
    return m_circleLayer->shadowOffset();
}

void ChromaHandle::setShadowOffset(std::optional<CGSize> offset)
{
    if (!offset)
        return;
    m_circleLayer->setShadowColor(UIColor::black()->cgColor());
    m_circleLayer->setShadowRadius(3);
    m_circleLayer->setShadowOpacity(0.3);
    m_circleLayer->setShadowOffset(*offset);
    // The shadow path is only made once opacity is above 0, so the disc is laid out again.
    layoutCircleLayer();
}

void ChromaHandle::setFrame(const CGRect& frame)
{
    UIView::setFrame(frame);
    layoutCircleLayer();
}

void ChromaHandle::layoutCircleLayer()
{
    CGRect bounds = this->bounds();
    m_circleLayer->setPath(CGPath::ellipse(bounds));
    // The disc layer has no size of its own (its path is in the handle's space): its shadow is
    // cast from the disc's outline.
    if (m_circleLayer->shadowOpacity() > 0)
        m_circleLayer->setShadowPath(CGPath::ellipse(bounds));
    m_circleLayer->setStrokeColor(UIColor::white()->cgColor());
    // A 35-point handle, for example, gets a 4-point rim.
    m_circleLayer->setLineWidth(bounds.width() / rimDivisor);
}

void ChromaHandle::layoutSubviews()
{
    UIView::layoutSubviews();
    layoutCircleLayer();
}

}
