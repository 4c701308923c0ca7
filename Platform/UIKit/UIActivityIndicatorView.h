#pragma once

#include "QuartzCore/CAShapeLayer.h"
#include "UIKit/UIView.h"

enum class UIActivityIndicatorViewStyle { Medium, Large, WhiteLarge, White, Gray };

// A spinner of twelve spokes fading round a circle; it turns while animating and, unless told
// otherwise, hides when stopped.
class UIActivityIndicatorView : public UIView {
public:
    static std::shared_ptr<UIActivityIndicatorView> make(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::Medium)
    {
        return std::make_shared<UIActivityIndicatorView>(style);
    }
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::Medium);

    UIActivityIndicatorViewStyle style() const { return m_style; }
    void setStyle(UIActivityIndicatorViewStyle style);
    // Grey for the light styles, white for the white ones, unless set.
    UIColorRef color() const;
    void setColor(UIColorRef color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize) const override { return intrinsicContentSize(); }
    void layoutSubviews() override;

    static constexpr const char* spinKey = "spin";

private:
    void rebuildSpokes();

    UIActivityIndicatorViewStyle m_style;
    UIColorRef m_color;
    bool m_hidesWhenStopped { true };
    bool m_animating { false };
    std::shared_ptr<CALayer> m_spokes;
};
