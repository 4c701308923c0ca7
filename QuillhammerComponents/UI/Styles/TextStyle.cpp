/*
 * Derives new text styles from an existing one by swapping colour, size or traits, turns a style
 * into string attributes, and compares styles by value. Each derived style copies the members it
 * does not change.
 */
#include "QuillhammerComponents/UI/Styles/TextStyle.h"

#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIFontExtensions.h"

namespace quillhammer {

TextStyle TextStyle::secondary() const { return with(Colors::textSecondary()); }
TextStyle TextStyle::tertiary() const { return with(Colors::textTertiary()); }

TextStyle TextStyle::withSize(CGFloat size) const
{
    // Needs a non-null font; the colour and alignment carry over unchanged.
    return { m_color, m_font->fontWithSize(size), m_alignment };
}

TextStyle TextStyle::withTrait(unsigned traits) const
{
    return { m_color, quillhammer::withTraits(*m_font, traits), m_alignment };
}

NSAttributes TextStyle::attributes() const
{
    return { { NSAttributedStringKey::font, m_font }, { NSAttributedStringKey::foregroundColor, m_color } };
}

NSAttributedString TextStyle::getAttributedString(const std::string& string) const
{
    return NSAttributedString(string, attributes());
}

bool TextStyle::operator==(const TextStyle& other) const
{
    // Fonts match when they are the same reference, including both null, or when both are present
    // and equal in value; a null font never matches a non-null one.
    bool sameFont = m_font == other.m_font || (m_font && other.m_font && *m_font == *other.m_font);
    return UIColorEqual(m_color, other.m_color) && sameFont && m_alignment == other.m_alignment;
}

}
