/*
 * Keeps the layer's shadow path a rounded rectangle of the current bounds, rebuilt after each
 * layout or radius change and set only when it differs.
 */
#include "Tavik/Modules/Share/PreviewFrameView.h"

namespace tavik {

void PreviewFrameView::setShadowCornerRadius(CGFloat radius)
{
    m_shadowCornerRadius = radius;
    updateShadowPath();
}

void PreviewFrameView::layoutSubviews()
{
    UIView::layoutSubviews();
    updateShadowPath();
}

void PreviewFrameView::updateShadowPath()
{
    if (layer()->shadowPath() != CGPath::roundedRect(bounds(), m_shadowCornerRadius))
        layer()->setShadowPath(CGPath::roundedRect(bounds(), m_shadowCornerRadius));
}

}
