#pragma once

#include "UIKit/Lists/UICollectionViewCell.h"

namespace quillhammer {

// One round swatch of a colour strip: a circle 0.9 of the cell's width, bordered 1 point, 5
// points while selected.
class ColorCollectionViewCell : public UICollectionViewCell {
    struct Token {
        explicit Token() = default;
    };

public:
    // The swatch's constraints need the cell owned, so cells are made here.
    static std::shared_ptr<ColorCollectionViewCell> make(const CGRect& frame = {});
    ColorCollectionViewCell(Token, const CGRect& frame);

    const UIColorRef& color() const { return m_color; }
    void setColor(UIColorRef color) { m_color = std::move(color); }
    const UIViewRef& colorView() const { return m_colorView; }

    void layoutSubviews() override;
    void setSelected(bool selected) override;

    static constexpr CGFloat borderWidth = 1;
    static constexpr CGFloat selectedBorderWidth = 5;

private:
    UIColorRef m_color;
    UIViewRef m_colorView { UIView::make() };
};

}
