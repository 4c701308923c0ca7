#pragma once

#include "UIKit/NSAttributedString.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"

namespace quillhammer {

// A text colour, font and alignment. Read-only; each operation returns a new style.
class TextStyle {
public:
    TextStyle(UIColorRef color, UIFontRef font, NSTextAlignment alignment)
        : m_color(std::move(color)), m_font(std::move(font)), m_alignment(alignment)
    {
    }

    const UIColorRef& color() const { return m_color; }
    const UIFontRef& font() const { return m_font; }
    NSTextAlignment alignment() const { return m_alignment; }

    TextStyle left() const { return with(NSTextAlignment::Left); }
    TextStyle center() const { return with(NSTextAlignment::Center); }
    TextStyle right() const { return with(NSTextAlignment::Right); }
    TextStyle with(NSTextAlignment alignment) const { return { m_color, m_font, alignment }; }
    TextStyle with(UIColorRef color) const { return { std::move(color), m_font, m_alignment }; }
    // Colour Colors::textSecondary / textTertiary.
    TextStyle secondary() const;
    TextStyle tertiary() const;
    TextStyle withSize(CGFloat size) const;
    // The font's face with exactly these UIFontDescriptor traits, at the same size. A family
    // without such a face is a programming error and stops the program.
    TextStyle withTrait(unsigned traits) const;
    TextStyle bold() const { return withTrait(UIFontDescriptor::TraitBold); }
    TextStyle italic() const { return withTrait(UIFontDescriptor::TraitItalic); }

    // Font and foreground colour; the alignment is not among them.
    NSAttributes attributes() const;
    NSAttributedString getAttributedString(const std::string& string) const;

    bool operator==(const TextStyle& other) const;

private:
    UIColorRef m_color;
    UIFontRef m_font;
    NSTextAlignment m_alignment;
};

}
