/*
 * Backs every per-filter lookup with one constant table, s_rows, indexed by ordinal. Names,
 * thumbnails and carousel positions are read from a case's row, the two lists are built once from
 * the table on first use, and the reverse lookups scan it in order.
 */
#include "Tavik/VideoProcessing/MetalShader.h"

#include <array>

namespace tavik {

namespace {

// offeredPosition 1 to 16 places the filter in the carousel, and the table's nonzero values cover
// each of 1 to 16 exactly once.
struct Row {
    MetalShader shader;
    std::string_view caseName;
    std::string_view rawValue;
    int offeredPosition; // 0: not offered
    std::string_view thumbnail;
};

// One row per case, in declaration order.
constexpr std::array<Row, metalShaderCount> s_rows { {
    { MetalShader::colorKernel, "colorKernel", "colorKernel", 5, "filter2" },
    { MetalShader::retro, "retro", "retro", 0, "filter3" },
    { MetalShader::colorBlind, "colorBlind", "colorBlind", 6, "filter4" },
    { MetalShader::edgeGlow, "edgeGlow", "edgeGlow", 0, "filter5" },
    { MetalShader::glitchPixel, "glitchPixel", "glitchPixel", 0, "filter6" },
    { MetalShader::glitchSnake, "glitchSnake", "glitchSnake", 0, "filter7" },
    { MetalShader::mellowRainbow, "mellowRainbow", "mellowRainbow", 7, "filter8" },
    { MetalShader::retroCRT, "retroCRT", "retroCRT", 0, "filter1" },
    { MetalShader::simpleDotMatrix, "simpleDotMatrix", "simpleDotMatrix", 8, "filter9" },
    { MetalShader::simpleVaporwaveFilter, "simpleVaporwaveFilter", "simpleVaporwaveFilter", 0, "filter3" },
    { MetalShader::sinwaveGlitchEffect, "sinwaveGlitchEffect", "sinwaveGlitchEffect", 0, "filter10" },
    { MetalShader::ultraspiderFaultyVHS, "ultraspiderFaultyVHS", "ultraspider", 0, "filter11" },
    { MetalShader::vhsFilter, "vhsFilter", "vhsFilter", 0, "filter1" },
    { MetalShader::colorChannelOffset, "colorChannelOffset", "colorChannelOffset", 0, "filter0" },
    { MetalShader::motionDetector, "motionDetector", "motion_detector", 9, "filteryellow" },
    { MetalShader::yeswecan, "yeswecan", "yeswecan", 10, "filter13" },
    { MetalShader::smoothskin, "smoothskin", "smoothskin", 0, "filter" },
    { MetalShader::hawaii, "hawaii", "hawaii", 11, "filter14" },
    { MetalShader::hipass, "hipass", "hipass", 12, "filter15" },
    { MetalShader::freeza, "freeza", "freeza", 13, "filter16" },
    { MetalShader::delicious, "delicious", "delicious", 14, "filter17" },
    { MetalShader::sketch, "sketch", "sketch", 15, "filter18" },
    { MetalShader::mosaic, "mosaic", "mosaic", 16, "filter19" },
    { MetalShader::motionblur, "motionblur", "motionblur", 1, "filter20" },
    { MetalShader::halftone, "halftone", "halftone", 2, "filter21" },
    { MetalShader::cartoonHipass, "cartoonHipass", "cartoon_hipass", 3, "filter22" },
    { MetalShader::cartoon, "cartoon", "cartoon", 4, "filter23" },
} };

const Row& row(MetalShader shader)
{
    // Correct only while s_rows lists the cases in declaration order, so that row i describes the
    // case with ordinal i.
    return s_rows[static_cast<std::size_t>(ordinal(shader))];
}

}

std::string_view rawValue(MetalShader shader) { return row(shader).rawValue; }
std::string_view caseName(MetalShader shader) { return row(shader).caseName; }
std::string_view thumbnailName(MetalShader shader) { return row(shader).thumbnail; }

std::optional<int> offeredPosition(MetalShader shader)
{
    int position = row(shader).offeredPosition;
    // Zero becomes nullopt: retro gives none, motionblur gives 1.
    return position ? std::optional<int>(position) : std::nullopt;
}

const std::vector<MetalShader>& allMetalShaders()
{
    static const std::vector<MetalShader> all = [] {
        std::vector<MetalShader> list;
        for (const Row& r : s_rows)
            list.push_back(r.shader);
        return list;
    }();
    return all;
}

const std::vector<MetalShader>& offeredMetalShaders()
{
    static const std::vector<MetalShader> offered = [] {
        // Sixteen slots are prefilled with colorKernel, then each is set from the row whose
        // position names it; position 1 (motionblur) lands at index 0. Positions must stay within
        // 1 to 16 for the index to fit.
        std::vector<MetalShader> list(16, MetalShader::colorKernel);
        for (const Row& r : s_rows)
            if (r.offeredPosition)
                list[static_cast<std::size_t>(r.offeredPosition - 1)] = r.shader;
        return list;
    }();
    return offered;
}

std::optional<MetalShader> metalShaderWithOrdinal(int value)
{
    // Both ends are bounded, so -1 or 27 give none instead of an enum value with no row.
    if (value < 0 || value >= metalShaderCount)
        return std::nullopt;
    return static_cast<MetalShader>(value);
}

std::optional<MetalShader> metalShaderWithRawValue(std::string_view raw)
{
    // Raw values are compared exactly: "motion_detector" finds motionDetector, but
    // "motionDetector" does not.
    for (const Row& r : s_rows)
        if (r.rawValue == raw)
            return r.shader;
    return std::nullopt;
}

std::optional<MetalShader> metalShaderNamed(std::string_view name)
{
    // Raw values are tried before case names, so ultraspiderFaultyVHS answers both to
    // "ultraspider" and to its case name.
    if (auto shader = metalShaderWithRawValue(name))
        return shader;
    for (const Row& r : s_rows)
        if (r.caseName == name)
            return r.shader;
    return std::nullopt;
}

}
