/*
 * Converts between attribute dictionaries and the single TextBlockLayout::Style used by editable
 * text, and computes horizontal alignment offsets.
 */
#include "UIKit/Text/TextAttributes.h"

#include <algorithm>
#include <cmath>

TextBlockLayout::Style styleFromAttributes(const NSAttributes& attributes, TextBlockLayout::Style style)
{
    // Gives a pointer into the map, or null for an absent key.
    auto get = [&](const std::string& key) -> const NSAttributeValue* {
        auto found = attributes.find(key);
        return found == attributes.end() ? nullptr : &found->second;
    };
    // Font and color are taken only when present, of the right kind and non-null; otherwise the
    // style passed in keeps its own.
    if (auto value = get(NSAttributedStringKey::font); value && std::get_if<UIFontRef>(value) && *std::get_if<UIFontRef>(value))
        style.font = *std::get_if<UIFontRef>(value);
    if (auto value = get(NSAttributedStringKey::foregroundColor); value && std::get_if<UIColorRef>(value) && *std::get_if<UIColorRef>(value))
        style.color = *std::get_if<UIColorRef>(value);
    // Kern and stroke width reset to 0 when absent, whereas font, color and alignment keep their
    // current values.
    style.kern = 0;
    if (auto value = get(NSAttributedStringKey::kern); value && std::get_if<double>(value))
        style.kern = *std::get_if<double>(value);
    style.strokeWidth = 0;
    // A non-finite stroke width is ignored and stays 0.
    if (auto value = get(NSAttributedStringKey::strokeWidth); value && std::get_if<double>(value) && std::isfinite(*std::get_if<double>(value)))
        style.strokeWidth = *std::get_if<double>(value);
    if (auto value = get(NSAttributedStringKey::paragraphStyle); value && std::get_if<NSParagraphStyle>(value))
        style.alignment = std::get_if<NSParagraphStyle>(value)->alignment;
    return style;
}

NSAttributes attributesOfStyle(const TextBlockLayout::Style& style)
{
    // Font and color are always written; the other keys only when they differ from their defaults,
    // so a default style gives a two-key dictionary.
    NSAttributes attributes { { NSAttributedStringKey::font, style.font }, { NSAttributedStringKey::foregroundColor, style.color } };
    if (style.kern != 0)
        attributes[NSAttributedStringKey::kern] = style.kern;
    if (style.strokeWidth != 0)
        attributes[NSAttributedStringKey::strokeWidth] = style.strokeWidth;
    if (style.alignment != NSTextAlignment::Natural)
        attributes[NSAttributedStringKey::paragraphStyle] = NSParagraphStyle { style.alignment };
    return attributes;
}

CGFloat alignedOffset(NSTextAlignment alignment, CGFloat width, CGFloat available)
{
    CGFloat spare = std::max<CGFloat>(0, available - width);
    switch (alignment) {
    case NSTextAlignment::Center: return spare / 2;
    case NSTextAlignment::Right: return spare;
    default: return 0;
    }
}
