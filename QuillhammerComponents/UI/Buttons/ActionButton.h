#pragma once

#include "UIKit/Controls/UIControl.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

namespace quillhammer {

// A pill-shaped call to action: an orange capsule with a white title and an optional white icon
// left of it. It squeezes slightly while pressed.
class ActionButton : public UIControl {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<ActionButton> make(const std::string& title, UIImageRef image);
    explicit ActionButton(Token) { }

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }

    CGSize intrinsicContentSize() const override { return { 100, 50 }; }
    void layoutSubviews() override;
    void setHighlighted(bool highlighted) override;

private:
    std::shared_ptr<UIImageView> m_imageView { UIImageView::make() };
    std::shared_ptr<UILabel> m_titleLabel { UILabel::make() };
};

}
