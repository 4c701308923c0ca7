/*
 * Measures and draws the label's text through measureText and drawText, using options built from
 * the label's settings. Plain text and attributed text share one store: attributedText returns
 * either the string that was set or the plain text wrapped in the label's font and colour. Setters
 * that can change the measured size also invalidate the intrinsic size, while those that only
 * change appearance just ask for a redraw. When adjustsFontSizeToFitWidth is on, drawing shrinks
 * every font run by one common factor so that a single line fits the bounds width.
 */
#include "UIKit/UILabel.h"

#include "UIKit/TextLayout.h"
#include "UIKit/UIGraphics.h"

#include <cmath>

UILabel::UILabel(const CGRect& frame)
    : UIView(frame)
    , m_font(UIFont::systemFontOfSize(17))
    , m_textColor(UIColor::black())
{
    setUserInteractionEnabled(false);
    setContentMode(UIViewContentMode::Redraw);
}

void UILabel::textDidChange()
{
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void UILabel::setText(std::string text)
{
    m_text = std::move(text);
    m_attributedText.reset();
    textDidChange();
}

NSAttributedString UILabel::attributedText() const
{
    if (m_attributedText)
        return *m_attributedText;
    return NSAttributedString(m_text, { { NSAttributedStringKey::font, m_font }, { NSAttributedStringKey::foregroundColor, m_textColor } });
}

void UILabel::setAttributedText(std::optional<NSAttributedString> text)
{
    // m_text mirrors the attributed string's characters, so the emptiness checks in measuring and
    // drawing work for either kind of text. A nullopt clears both.
    m_text = text ? text->string() : std::string();
    m_attributedText = std::move(text);
    textDidChange();
}

void UILabel::setFont(UIFontRef font)
{
    m_font = font ? std::move(font) : UIFont::systemFontOfSize(17);
    // As on the platform, the label's font and colour apply over the whole attributed text too.
    if (m_attributedText) {
        NSMutableAttributedString text(*m_attributedText);
        text.addAttribute(NSAttributedStringKey::font, m_font, { 0, text.length() });
        m_attributedText = std::move(text);
    }
    textDidChange();
}

void UILabel::setTextColor(UIColorRef color)
{
    m_textColor = color ? std::move(color) : UIColor::black();
    if (m_attributedText) {
        NSMutableAttributedString text(*m_attributedText);
        text.addAttribute(NSAttributedStringKey::foregroundColor, m_textColor, { 0, text.length() });
        m_attributedText = std::move(text);
    }
    // Colour does not change the measured size, so unlike setFont this does not invalidate the
    // intrinsic size.
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void UILabel::setNumberOfLines(int lines)
{
    // Negative counts become 0, which means as many lines as needed.
    m_numberOfLines = std::max(0, lines);
    textDidChange();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode)
{
    m_lineBreakMode = mode;
    textDidChange();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSizeToFitWidth = adjusts;
    setNeedsDisplay();
}

void UILabel::setMinimumScaleFactor(CGFloat factor)
{
    m_minimumScaleFactor = std::clamp(factor, 0.0, 1.0);
    setNeedsDisplay();
}

void UILabel::setPreferredMaxLayoutWidth(CGFloat width)
{
    m_preferredMaxLayoutWidth = std::max(0.0, width);
    invalidateIntrinsicContentSize();
}

TextLayoutOptions UILabel::options(CGFloat width) const
{
    TextLayoutOptions options;
    options.width = width;
    options.maximumLines = m_numberOfLines;
    options.alignment = m_alignment;
    options.lineBreakMode = m_lineBreakMode;
    options.defaultFont = m_font;
    options.defaultColor = m_textColor;
    return options;
}

CGSize UILabel::intrinsicContentSize() const
{
    if (m_text.empty())
        return { 0, 0 };
    // A single-line label is measured with width 0, the same as an unset preferred width, so it is
    // not wrapped. Other labels wrap at preferredMaxLayoutWidth.
    CGFloat width = m_numberOfLines == 1 ? 0 : m_preferredMaxLayoutWidth;
    CGSize size = measureText(attributedText(), options(width));
    // Rounded up, so a frame of this size is not narrower or shorter than the measured text.
    return { std::ceil(size.width), std::ceil(size.height) };
}

CGSize UILabel::sizeThatFits(CGSize size) const
{
    if (m_text.empty())
        return { 0, 0 };
    CGFloat width = m_numberOfLines == 1 ? 0 : size.width;
    CGSize fitted = measureText(attributedText(), options(width));
    return { std::ceil(fitted.width), std::ceil(fitted.height) };
}

CGFloat UILabel::fittedFontScale() const
{
    if (!m_adjustsFontSizeToFitWidth || m_text.empty())
        return 1;
    // Measures the unwrapped width, then shrinks by available / natural. For example, text 200
    // wide in 150 of bounds gives 0.75, but a minimumScaleFactor of 0.8 wins over that. The width
    // <= 0 test also keeps the division from running on an empty measurement.
    CGFloat width = measureText(attributedText(), options(0)).width;
    CGFloat available = bounds().width();
    if (width <= available || width <= 0)
        return 1;
    return std::max(m_minimumScaleFactor, available / width);
}

NSAttributedString UILabel::scaledText(CGFloat scale) const
{
    NSMutableAttributedString text(attributedText());
    if (scale == 1)
        return text;
    // The scaled fonts are collected first and applied after the walk, so the string is not
    // changed while it is being enumerated. Runs without a font use the label's font; at scale 0.5
    // a 20pt run becomes 10pt.
    std::vector<std::pair<NSRange, UIFontRef>> fonts;
    text.enumerateAttributes([&](const NSAttributes& attributes, NSRange range) {
        UIFontRef font = m_font;
        if (auto found = attributes.find(NSAttributedStringKey::font); found != attributes.end()) {
            if (auto value = std::get_if<UIFontRef>(&found->second); value && *value)
                font = *value;
        }
        fonts.push_back({ range, font->fontWithSize(font->pointSize() * scale) });
    });
    for (const auto& [range, font] : fonts)
        text.addAttribute(NSAttributedStringKey::font, font, range);
    return text;
}

CGRect UILabel::textRectForBounds(const CGRect& rect) const
{
    CGFloat scale = fittedFontScale();
    CGSize size = measureText(scaledText(scale), options(rect.width()));
    // The text is cut to the rect's height and centred vertically: 40pt of text in 100pt of bounds
    // starts 30pt down.
    CGFloat height = std::min(size.height, rect.height());
    return { rect.minX(), rect.minY() + (rect.height() - height) / 2, rect.width(), height };
}

void UILabel::draw(const CGRect&)
{
    auto context = UIGraphicsGetCurrentContext();
    if (!context || m_text.empty())
        return;
    CGRect area = textRectForBounds(bounds());
    // Draws with the same scale and bounds width that textRectForBounds measured with, so the
    // drawn lines fill the rect it returned.
    drawText(scaledText(fittedFontScale()), options(bounds().width()), *context, area.origin);
}
