#pragma once

#include "QuillhammerComponents/EditView/EditIconType.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

namespace quillhammer {

// The edition panel's text buttons (Cancel, Done): system buttons with a title in the system font.
class SimpleButton : public UIButton {
public:
    static std::shared_ptr<SimpleButton> make(const std::string& title, UIColorRef titleColor, CGFloat ofSize, CGFloat weight);
    explicit SimpleButton(const CGRect& frame = {}, UIButtonType type = UIButtonType::Custom) : UIButton(frame, type) { }
};

// A square tile of the panel's icon row: a round icon with a caption under it.
class EditIconButton : public UIControl {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<EditIconButton> make(EditIconType type);
    EditIconButton(Token, EditIconType type);

    EditIconType type() const { return m_type; }
    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<UILabel>& title() const { return m_title; }

    CGSize intrinsicContentSize() const override { return { 100, 100 }; }
    void layoutSubviews() override;
    void setHighlighted(bool highlighted) override;

private:
    void refreshAppearance();

    EditIconType m_type;
    std::shared_ptr<UIImageView> m_imageView { UIImageView::make() };
    std::shared_ptr<UILabel> m_title { UILabel::make() };
};

}
