#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// The filters. The ordinal is what lists of filters store; the raw value names the filter's script
// resource and, for a filter without one, its kernel. Equality and hash are the ordinal's.
enum class MetalShader : int {
    colorKernel,
    retro,
    colorBlind,
    edgeGlow,
    glitchPixel,
    glitchSnake,
    mellowRainbow,
    retroCRT,
    simpleDotMatrix,
    simpleVaporwaveFilter,
    sinwaveGlitchEffect,
    ultraspiderFaultyVHS,
    vhsFilter,
    colorChannelOffset,
    motionDetector,
    yeswecan,
    smoothskin,
    hawaii,
    hipass,
    freeza,
    delicious,
    sketch,
    mosaic,
    motionblur,
    halftone,
    cartoonHipass,
    cartoon,
};

constexpr int metalShaderCount = 27;

inline int ordinal(MetalShader shader) { return static_cast<int>(shader); }
std::string_view rawValue(MetalShader shader);
std::string_view caseName(MetalShader shader);
// The image that stands for the filter in the carousel.
std::string_view thumbnailName(MetalShader shader);
// 1-based position in the Home screen's carousel; none for a filter that is not offered.
std::optional<int> offeredPosition(MetalShader shader);

// Every case in declaration order.
const std::vector<MetalShader>& allMetalShaders();
// The 16 the Home screen offers, in carousel order.
const std::vector<MetalShader>& offeredMetalShaders();

std::optional<MetalShader> metalShaderWithOrdinal(int ordinal);
std::optional<MetalShader> metalShaderWithRawValue(std::string_view raw);
// A raw value or a case name, for people typing at a command line.
std::optional<MetalShader> metalShaderNamed(std::string_view name);

}
