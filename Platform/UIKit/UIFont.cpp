/*
 * Builds UIFont values from the faces that FontCatalogue reports. installedFontFaces serves exact
 * name lookups, and nearestFace serves family, weight and italic matching. Every font comes from
 * makeFromFace, which copies the face's names, CSS weight and italic flag and sanitises the size.
 * The system family is chosen once per process and shared by the system-font and text-style
 * factories. Lookups return null when nothing is found, so callers must check the result.
 */
#include "UIKit/UIFont.h"

#include "UIKit/FontCatalogue.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Uses the first of the two candidate families that nearestFace resolves. Failing that, it takes
// the family of the first installed face, and "Sans" when none are installed. The lambda runs only
// once, at the static's first use.
const std::string& systemFamily()
{
    // Never destroyed: text is laid out on other threads while the process exits.
    static const auto* family = new std::string([] {
        for (const char* candidate : { "Liberation Sans", "DejaVu Sans" }) {
            if (nearestFace(candidate, 400, false))
                return std::string(candidate);
        }
        const auto& faces = installedFontFaces();
        return faces.empty() ? std::string("Sans") : faces.front().family;
    }());
    return *family;
}

// Maps a platform weight to the nearest CSS weight. For example, 0.23 gives 500 and 0.5 gives 800,
// being 0.06 from heavy but 0.1 from bold. The strict < keeps the earlier, lighter entry on an
// exact tie.
int cssWeightOf(CGFloat weight)
{
    static const std::pair<CGFloat, int> table[] = { { UIFontWeight::ultraLight, 100 }, { UIFontWeight::thin, 200 },
        { UIFontWeight::light, 300 }, { UIFontWeight::regular, 400 }, { UIFontWeight::medium, 500 },
        { UIFontWeight::semibold, 600 }, { UIFontWeight::bold, 700 }, { UIFontWeight::heavy, 800 },
        { UIFontWeight::black, 900 } };
    int best = 400;
    CGFloat distance = 1e9;
    for (auto [value, css] : table) {
        if (std::abs(value - weight) < distance) {
            distance = std::abs(value - weight);
            best = css;
        }
    }
    return best;
}

// Zero, negative, NaN and infinite sizes become 12, and large ones are capped. For example, 0
// gives 12 and 20000 gives 10000.
CGFloat validSize(CGFloat size) { return size > 0 && std::isfinite(size) ? std::min(size, 10000.0) : 12; }

}

std::shared_ptr<UIFont> UIFont::makeFromFace(const FontFace& face, CGFloat size)
{
    auto font = std::make_shared<UIFont>();
    // Prefers the PostScript name, falling back to the full name when the face has none.
    font->m_fontName = face.postscriptName.empty() ? face.fullName : face.postscriptName;
    font->m_familyName = face.family;
    font->m_pointSize = validSize(size);
    font->m_weight = face.cssWeight;
    font->m_italic = face.italic;
    return font;
}

std::shared_ptr<UIFont> UIFont::make(const std::string& name, CGFloat size)
{
    if (name.empty())
        return nullptr;
    // An exact PostScript or full-name match wins first. Otherwise the name is tried as a family,
    // asking for weight 400 upright.
    for (const auto& face : installedFontFaces()) {
        if (face.postscriptName == name || face.fullName == name)
            return makeFromFace(face, size);
    }
    if (const FontFace* face = nearestFace(name, 400, false))
        return makeFromFace(*face, size);
    return nullptr;
}

std::shared_ptr<UIFont> UIFont::make(const UIFontDescriptor& descriptor, CGFloat size)
{
    // A size of 0 or less takes the descriptor's size. If that is also 0 or less, validSize turns
    // it into 12.
    CGFloat pointSize = size > 0 ? size : descriptor.pointSize;
    if (!descriptor.fontName.empty()) {
        if (auto font = make(descriptor.fontName, pointSize))
            return font;
    }
    // When fontName is empty or fails, the traits choose the face instead: bold maps to 700,
    // otherwise 400, with the italic flag passed through.
    bool bold = descriptor.symbolicTraits & UIFontDescriptor::TraitBold;
    bool italic = descriptor.symbolicTraits & UIFontDescriptor::TraitItalic;
    if (const FontFace* face = nearestFace(descriptor.familyName, bold ? 700 : 400, italic))
        return makeFromFace(*face, pointSize);
    return nullptr;
}

std::shared_ptr<UIFont> UIFont::systemFontOfSize(CGFloat size, CGFloat weight)
{
    const FontFace* face = nearestFace(systemFamily(), cssWeightOf(weight), false);
    if (!face)
        return nullptr;
    return makeFromFace(*face, size);
}

std::shared_ptr<UIFont> UIFont::italicSystemFontOfSize(CGFloat size)
{
    const FontFace* face = nearestFace(systemFamily(), 400, true);
    if (!face)
        return nullptr;
    return makeFromFace(*face, size);
}

std::shared_ptr<UIFont> UIFont::preferredFontForTextStyle(UIFontTextStyle style)
{
    switch (style) {
    case UIFontTextStyle::LargeTitle: return systemFontOfSize(34);
    case UIFontTextStyle::Title1: return systemFontOfSize(28);
    case UIFontTextStyle::Title2: return systemFontOfSize(22);
    case UIFontTextStyle::Title3: return systemFontOfSize(20);
    case UIFontTextStyle::Headline: return systemFontOfSize(17, UIFontWeight::semibold);
    case UIFontTextStyle::Body: return systemFontOfSize(17);
    case UIFontTextStyle::Callout: return systemFontOfSize(16);
    case UIFontTextStyle::Subheadline: return systemFontOfSize(15);
    case UIFontTextStyle::Footnote: return systemFontOfSize(13);
    case UIFontTextStyle::Caption1: return systemFontOfSize(12);
    case UIFontTextStyle::Caption2: return systemFontOfSize(11);
    }
    // Reached only for values outside the enumerators listed above.
    return systemFontOfSize(17);
}

std::vector<std::string> UIFont::familyNames()
{
    // The set removes duplicate families and returns them sorted.
    std::set<std::string> families;
    for (const auto& face : installedFontFaces())
        families.insert(face.family);
    return { families.begin(), families.end() };
}

std::vector<std::string> UIFont::fontNamesForFamilyName(const std::string& family)
{
    std::vector<std::string> names;
    for (const auto& face : installedFontFaces()) {
        // Faces without a PostScript name are left out, so this list can be shorter than the
        // family's face count.
        if (face.family == family && !face.postscriptName.empty())
            names.push_back(face.postscriptName);
    }
    return names;
}

UIFontDescriptor UIFont::fontDescriptor() const
{
    // isBold means a weight of 600 or more, so a semibold face reports TraitBold.
    unsigned traits = (isBold() ? unsigned(UIFontDescriptor::TraitBold) : 0u) | (m_italic ? unsigned(UIFontDescriptor::TraitItalic) : 0u);
    return { m_familyName, m_fontName, m_pointSize, traits };
}

std::shared_ptr<UIFont> UIFont::fontWithSize(CGFloat size) const
{
    // The copy keeps name, family, weight and italic; only the size is replaced.
    auto font = std::make_shared<UIFont>(*this);
    font->m_pointSize = validSize(size);
    return font;
}

bool UIFont::operator==(const UIFont& other) const
{
    // All five fields must match, and the point size must match exactly.
    return m_fontName == other.m_fontName && m_familyName == other.m_familyName && m_pointSize == other.m_pointSize
        && m_weight == other.m_weight && m_italic == other.m_italic;
}

std::optional<UIFontDescriptor> UIFontDescriptor::withSymbolicTraits(unsigned traits) const
{
    bool bold = traits & TraitBold, italic = traits & TraitItalic;
    for (const auto& face : installedFontFaces()) {
        // Takes the first face in catalogue order that matches the family, italic flag and bold
        // (weight 600 or more) and is not condensed. The point size and the requested traits are
        // carried over.
        if (face.family == familyName && face.italic == italic && (face.cssWeight >= 600) == bold && !face.condensed)
            return UIFontDescriptor { familyName, face.postscriptName, pointSize, traits };
    }
    return std::nullopt;
}
