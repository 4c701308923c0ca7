/*
 * Reads every installed face from fontconfig once and reduces each to its family, names, a
 * CSS-style weight, italic and condensed, kept in a sorted list. nearestFace then scores the faces
 * of one family against a requested weight and slant.
 */
#include "UIKit/FontCatalogue.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

std::string stringOf(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

int cssWeightOf(int fcWeight)
{
    static const std::pair<int, int> table[] = { { FC_WEIGHT_THIN, 100 }, { FC_WEIGHT_EXTRALIGHT, 200 },
        { FC_WEIGHT_LIGHT, 300 }, { FC_WEIGHT_BOOK, 350 }, { FC_WEIGHT_REGULAR, 400 }, { FC_WEIGHT_MEDIUM, 500 },
        { FC_WEIGHT_DEMIBOLD, 600 }, { FC_WEIGHT_BOLD, 700 }, { FC_WEIGHT_EXTRABOLD, 800 }, { FC_WEIGHT_BLACK, 900 } };
    int best = 400, distance = 1 << 20;
    for (auto [fc, css] : table) {
        // The strict comparison keeps the earlier, lighter entry when a weight lies exactly
        // between two table entries.
        if (std::abs(fc - fcWeight) < distance) {
            distance = std::abs(fc - fcWeight);
            best = css;
        }
    }
    // "Book" faces are the regular faces of their families.
    return best == 350 ? 400 : best;
}

std::vector<FontFace> readFaces()
{
    std::vector<FontFace> faces;
    // When fontconfig fails to start the list stays empty, and installedFontFaces keeps that empty
    // list for the rest of the process.
    if (!FcInit())
        return faces;
    // An empty pattern with no config given lists every font of the current configuration.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FontFace face;
        face.family = stringOf(font, FC_FAMILY);
        face.postscriptName = stringOf(font, FC_POSTSCRIPT_NAME);
        face.fullName = stringOf(font, FC_FULLNAME);
        // These defaults stand when a font lacks the value, since the calls' results are not
        // checked.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        FcPatternGetInteger(font, FC_WIDTH, 0, &width);
        face.cssWeight = cssWeightOf(weight);
        // Any slant other than roman, oblique included, counts as italic.
        face.italic = slant != FC_SLANT_ROMAN;
        face.condensed = width < FC_WIDTH_NORMAL;
        if (!face.family.empty())
            faces.push_back(face);
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // The sort gives a fixed order, which settles ties in nearestFace: among equal scores the
    // first face in this order wins.
    std::sort(faces.begin(), faces.end(), [](const FontFace& a, const FontFace& b) {
        return std::tie(a.family, a.condensed, a.italic, a.cssWeight, a.postscriptName)
            < std::tie(b.family, b.condensed, b.italic, b.cssWeight, b.postscriptName);
    });
    return faces;
}

}

const std::vector<FontFace>& installedFontFaces()
{
    // Never destroyed: text is laid out on other threads while the process exits.
    static const auto* faces = new std::vector<FontFace>(readFaces());
    return *faces;
}

const FontFace* nearestFace(const std::string& family, int cssWeight, bool italic)
{
    const FontFace* best = nullptr;
    int bestScore = 1 << 20;
    for (const auto& face : installedFontFaces()) {
        if (face.family != family)
            continue;
        // For requested weights in 100..900 a slant mismatch costs more than any weight gap, and
        // condensed costs more than both together. Example: asking 700 italic of regular 400, bold
        // 700 and italic 400 scores 1300, 1000 and 300, so the italic 400 wins.
        int score = std::abs(face.cssWeight - cssWeight) + (face.italic != italic ? 1000 : 0) + (face.condensed ? 5000 : 0);
        if (score < bestScore) {
            bestScore = score;
            best = &face;
        }
    }
    return best;
}
