#pragma once

#include "CoreGraphics/CGGeometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FontFace;

// Weights as the platform numbers them (regular 0, bold 0.4).
namespace UIFontWeight {
inline constexpr CGFloat ultraLight = -0.8;
inline constexpr CGFloat thin = -0.6;
inline constexpr CGFloat light = -0.4;
inline constexpr CGFloat regular = 0;
inline constexpr CGFloat medium = 0.23;
inline constexpr CGFloat semibold = 0.3;
inline constexpr CGFloat bold = 0.4;
inline constexpr CGFloat heavy = 0.56;
inline constexpr CGFloat black = 0.62;
}

enum class UIFontTextStyle { LargeTitle, Title1, Title2, Title3, Headline, Subheadline, Body, Callout, Footnote, Caption1, Caption2 };

struct UIFontDescriptor {
    enum SymbolicTraits : unsigned { TraitItalic = 1u << 0, TraitBold = 1u << 1 };

    std::string familyName;
    std::string fontName;
    CGFloat pointSize { 0 };
    unsigned symbolicTraits { 0 };

    // The face of the same family with exactly these traits; nullopt when the family has none.
    std::optional<UIFontDescriptor> withSymbolicTraits(unsigned traits) const;
    bool operator==(const UIFontDescriptor&) const = default;
};

// A face of an installed font (fontconfig) at a size in points. Faces are named as their files
// name them: PostScript name ("LiberationSans-Bold"), full name ("Liberation Sans Bold") or, for
// the upright regular face, the family name.
class UIFont {
public:
    // Exact names only: an unknown name gives null rather than some look-alike.
    static std::shared_ptr<UIFont> make(const std::string& name, CGFloat size);
    static std::shared_ptr<UIFont> make(const UIFontDescriptor& descriptor, CGFloat size = 0);
    static std::shared_ptr<UIFont> systemFontOfSize(CGFloat size, CGFloat weight = UIFontWeight::regular);
    static std::shared_ptr<UIFont> boldSystemFontOfSize(CGFloat size) { return systemFontOfSize(size, UIFontWeight::bold); }
    static std::shared_ptr<UIFont> italicSystemFontOfSize(CGFloat size);
    // Sizes of the default ("large") text size category.
    static std::shared_ptr<UIFont> preferredFontForTextStyle(UIFontTextStyle style);

    static std::vector<std::string> familyNames();
    static std::vector<std::string> fontNamesForFamilyName(const std::string& family);

    const std::string& fontName() const { return m_fontName; }
    const std::string& familyName() const { return m_familyName; }
    CGFloat pointSize() const { return m_pointSize; }
    bool isBold() const { return m_weight >= 600; }
    bool isItalic() const { return m_italic; }
    UIFontDescriptor fontDescriptor() const;
    std::shared_ptr<UIFont> fontWithSize(CGFloat size) const;

    // From the face's metrics at this size, in points.
    CGFloat ascender() const;
    CGFloat descender() const; // negative, below the baseline
    CGFloat lineHeight() const;

    // For the text engine: CSS-style weight (100…900) of the face.
    int cssWeight() const { return m_weight; }
    bool operator==(const UIFont& other) const;

private:
    static std::shared_ptr<UIFont> makeFromFace(const FontFace& face, CGFloat size);

    std::string m_fontName;
    std::string m_familyName;
    CGFloat m_pointSize { 12 };
    int m_weight { 400 };
    bool m_italic { false };
};

using UIFontRef = std::shared_ptr<UIFont>;
