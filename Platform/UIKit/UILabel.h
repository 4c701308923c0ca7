#pragma once

#include "UIKit/NSAttributedString.h"
#include "UIKit/TextLayout.h"
#include "UIKit/UIView.h"

#include <optional>

// One or more lines of text, centred vertically in the label's bounds.
class UILabel : public UIView {
public:
    static std::shared_ptr<UILabel> make(const CGRect& frame = {}) { return std::make_shared<UILabel>(frame); }
    explicit UILabel(const CGRect& frame = {});

    const std::string& text() const { return m_text; }
    // Replaces any attributed text.
    void setText(std::string text);
    // The attributed text shown: the one set, or the plain text in the label's font and colour.
    NSAttributedString attributedText() const;
    void setAttributedText(std::optional<NSAttributedString> text);
    const UIFontRef& font() const { return m_font; }
    void setFont(UIFontRef font);
    const UIColorRef& textColor() const { return m_textColor; }
    void setTextColor(UIColorRef color);
    NSTextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(NSTextAlignment alignment);
    // 0: as many lines as the text needs.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    NSLineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(NSLineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    // The smallest fraction of the font size that fitting may shrink to; 0 means no limit.
    CGFloat minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(CGFloat factor);
    // The width multi-line labels wrap at when asked for their intrinsic size; 0 for none.
    CGFloat preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(CGFloat width);

    // The font size the text is drawn at in the current bounds (smaller than the font's when
    // fitting the width shrinks it).
    CGFloat fittedFontScale() const;

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize size) const override;
    void draw(const CGRect& rect) override;
    // Where the text goes within `bounds`.
    virtual CGRect textRectForBounds(const CGRect& bounds) const;

private:
    TextLayoutOptions options(CGFloat width) const;
    NSAttributedString scaledText(CGFloat scale) const;
    void textDidChange();

    std::string m_text;
    std::optional<NSAttributedString> m_attributedText;
    UIFontRef m_font;
    UIColorRef m_textColor;
    NSTextAlignment m_alignment { NSTextAlignment::Natural };
    int m_numberOfLines { 1 };
    NSLineBreakMode m_lineBreakMode { NSLineBreakMode::ByTruncatingTail };
    bool m_adjustsFontSizeToFitWidth { false };
    CGFloat m_minimumScaleFactor { 0 };
    CGFloat m_preferredMaxLayoutWidth { 0 };
};

using UILabelRef = std::shared_ptr<UILabel>;
