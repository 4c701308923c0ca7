#pragma once

#include "QuillhammerComponents/UI/Styles/LayerStyle.h"
#include "QuillhammerComponents/UI/Styles/TextStyle.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/UIActivityIndicatorView.h"

#include <optional>

namespace quillhammer {

// The framework's general text button. Its look comes from its kind: the primary and secondary
// looks of the style providers in force, or custom styles and height. It restyles when laid out
// at a new frame and when enabled or disabled, dims and shrinks while pressed, and can show a
// spinner instead of its content while it waits for work.
class Button : public UIButton {
    struct Token {
        explicit Token() = default;
    };

public:
    class Kind {
    public:
        static Kind custom(LayerStyle layerStyle, TextStyle textStyle, CGFloat preferedHeight);
        static Kind primary() { return Kind(Case::Primary); }
        static Kind secondary() { return Kind(Case::Secondary); }

        bool isCustom() const { return m_case == Case::Custom; }
        bool isPrimary() const { return m_case == Case::Primary; }
        bool isSecondary() const { return m_case == Case::Secondary; }
        const std::optional<LayerStyle>& layerStyle() const { return m_layerStyle; }
        const std::optional<TextStyle>& textStyle() const { return m_textStyle; }
        CGFloat preferedHeight() const { return m_preferedHeight; }

    private:
        enum class Case { Custom, Primary, Secondary };
        explicit Kind(Case which) : m_case(which) { }
        Case m_case;
        std::optional<LayerStyle> m_layerStyle;
        std::optional<TextStyle> m_textStyle;
        CGFloat m_preferedHeight { 60 };
    };

    enum class Alignment { Left, Center };

    static std::shared_ptr<Button> make(const CGRect& frame, Kind kind, Alignment alignment);
    Button(Token, const CGRect& frame, Kind kind, Alignment alignment);

    const Kind& kind() const { return m_kind; }
    Alignment alignment() const { return m_alignment; }
    bool isLoading() const { return m_isLoading; }
    const std::shared_ptr<UIActivityIndicatorView>& activityIndicator() const { return m_activityIndicator; }

    // While loading, the spinner turns in place of the title and image, and touches do nothing.
    void startLoading();
    void stopLoading();

    void updateStyle(bool animated);

    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;
    void setEnabled(bool enabled) override;
    void setHighlighted(bool highlighted) override;
    void setImage(UIImageRef image, UIControlState state) override;

    static constexpr CGFloat pressedAlpha = 0.7;
    static constexpr CGFloat pressedScale = 0.8;

private:
    void setUp();
    void refreshAppearance();

    Kind m_kind;
    Alignment m_alignment;
    CGRect m_oldFrame {};
    bool m_isLoading { false };
    std::shared_ptr<UIActivityIndicatorView> m_activityIndicator;
};

}
