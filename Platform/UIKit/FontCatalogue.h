#pragma once

#include <string>
#include <vector>

// The faces fontconfig knows, read once.
struct FontFace {
    std::string family;
    std::string postscriptName;
    std::string fullName;
    int cssWeight { 400 };
    bool italic { false };
    bool condensed { false };
};

const std::vector<FontFace>& installedFontFaces();
// The face of `family` nearest to the weight and slant asked for; null when the family is unknown.
const FontFace* nearestFace(const std::string& family, int cssWeight, bool italic);
