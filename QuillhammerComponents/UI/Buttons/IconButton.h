#pragma once

#include "QuillhammerComponents/UI/Styles/LayerStyle.h"

#include "UIKit/Controls/UIButton.h"

namespace quillhammer {

// A small round button showing one image: the framework's close and back buttons, or a custom
// image, tint and layer style. Its size is fixed by its kind of size; it dims while pressed.
class IconButton : public UIButton {
    struct Token {
        explicit Token() = default;
    };

public:
    class Kind {
    public:
        static Kind custom(LayerStyle layerStyle, UIColorRef tintColor, UIImageRef image);
        static Kind close();
        static Kind back();

        LayerStyle layerStyle() const;
        UIColorRef tintColor() const;
        // The framework's "close" and "back" images are templates, shown in the tint colour.
        UIImageRef image() const;
        UIColorRef backgroundColor() const { return layerStyle().backgroundColor(); }

    private:
        enum class Case { Custom, Close, Back };
        explicit Kind(Case which) : m_case(which) { }
        Case m_case;
        std::optional<LayerStyle> m_layerStyle;
        UIColorRef m_tintColor;
        UIImageRef m_image;
    };

    class Size {
    public:
        static Size custom(int side) { return Size(side); }
        static Size medium() { return Size(32); }
        static Size big() { return Size(48); }
        CGSize cg() const { return { CGFloat(m_side), CGFloat(m_side) }; }

    private:
        explicit Size(int side) : m_side(side) { }
        int m_side;
    };

    static std::shared_ptr<IconButton> make(Kind kind, Size size);
    IconButton(Token, Kind kind, Size size);

    const Kind& kind() const { return m_kind; }
    const Size& size() const { return m_size; }

    CGSize intrinsicContentSize() const override { return m_size.cg(); }
    void layoutSubviews() override;
    void setHighlighted(bool highlighted) override;

    static constexpr CGFloat pressedAlpha = 0.85;

private:
    Kind m_kind;
    Size m_size;
};

}
