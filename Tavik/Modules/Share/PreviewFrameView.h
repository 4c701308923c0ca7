#pragma once

#include "UIKit/UIView.h"

namespace tavik {

// The frame around the Share screen's preview: its shadow's path is the rounded rectangle of
// its bounds, kept in step with the size the layout gives it.
class PreviewFrameView final : public UIView {
public:
    explicit PreviewFrameView(const CGRect& frame = {}) : UIView(frame) { }

    CGFloat shadowCornerRadius() const { return m_shadowCornerRadius; }
    void setShadowCornerRadius(CGFloat radius);

    void layoutSubviews() override;

private:
    void updateShadowPath();

    CGFloat m_shadowCornerRadius { 0 };
};

}
