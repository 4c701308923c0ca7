/*
 * Pins down the MetalShader catalogue. There are 27 cases, and each case's ordinal, raw value and
 * case name map back to that same case. Exactly three raw values differ from their case names.
 * Sixteen cases are offered in the carousel, each with a position and a distinct thumbnail. The
 * lookups return nullopt rather than a nearby case for out-of-range ordinals and for unknown or
 * empty names.
 */
#include "Tavik/VideoProcessing/MetalShader.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

using namespace tavik;

TEST(MetalShader, OrdinalsRawValuesAndNamesRoundTrip)
{
    // The loop below runs to metalShaderCount, so this check ties the array length to the same 27.
    ASSERT_EQ(allMetalShaders().size(), 27u);
    std::set<std::string_view> rawValues;
    for (int i = 0; i < metalShaderCount; ++i) {
        MetalShader shader = allMetalShaders()[static_cast<std::size_t>(i)];
        EXPECT_EQ(ordinal(shader), i);
        EXPECT_EQ(metalShaderWithOrdinal(i), shader);
        EXPECT_EQ(metalShaderWithRawValue(rawValue(shader)), shader);
        EXPECT_EQ(metalShaderNamed(caseName(shader)), shader);
        rawValues.insert(rawValue(shader));
    }
    // A set of 27 raw values proves no two cases share one, which the raw-value round trip depends
    // on.
    EXPECT_EQ(rawValues.size(), 27u);
    EXPECT_EQ(metalShaderWithOrdinal(-1), std::nullopt);
    // 27 is one past the last ordinal, 26.
    EXPECT_EQ(metalShaderWithOrdinal(27), std::nullopt);
    // Name lookup is exact: Cartoon differs from the cartoon case only in its capital letter and
    // still finds nothing.
    EXPECT_EQ(metalShaderNamed("Cartoon"), std::nullopt);
    EXPECT_EQ(metalShaderNamed(""), std::nullopt);
    // Case names are no raw values where they differ.
    EXPECT_EQ(metalShaderWithRawValue("cartoonHipass"), std::nullopt);

    // Building an unordered_set needs a std::hash<MetalShader> specialisation; a size of 27 shows
    // every case is kept as its own element.
    std::unordered_set<MetalShader> hashed(allMetalShaders().begin(), allMetalShaders().end());
    EXPECT_EQ(hashed.size(), 27u);
}

TEST(MetalShader, ThreeRawValuesDifferFromTheirCaseNames)
{
    std::vector<MetalShader> differing;
    for (MetalShader shader : allMetalShaders())
        if (rawValue(shader) != caseName(shader))
            differing.push_back(shader);
    // The order follows allMetalShaders, so this also fixes the relative order of these three
    // cases.
    EXPECT_EQ(differing, (std::vector { MetalShader::ultraspiderFaultyVHS, MetalShader::motionDetector, MetalShader::cartoonHipass }));
    EXPECT_EQ(rawValue(MetalShader::ultraspiderFaultyVHS), "ultraspider");
    EXPECT_EQ(rawValue(MetalShader::motionDetector), "motion_detector");
    EXPECT_EQ(rawValue(MetalShader::cartoonHipass), "cartoon_hipass");
}

TEST(MetalShader, SixteenAreOfferedInCarouselOrderWithDistinctThumbnails)
{
    std::vector<int> ordinals;
    std::set<std::string_view> thumbnails;
    for (std::size_t i = 0; i < offeredMetalShaders().size(); ++i) {
        MetalShader shader = offeredMetalShaders()[i];
        ordinals.push_back(ordinal(shader));
        // Positions are one-based: the first offered shader reports 1. A shader outside the
        // carousel gives a false value, which the count below relies on.
        EXPECT_EQ(offeredPosition(shader), static_cast<int>(i) + 1);
        thumbnails.insert(thumbnailName(shader));
    }
    // The carousel opens with ordinals 23 to 26 and then runs through lower ordinals in ascending
    // order, so it is not the order of allMetalShaders.
    EXPECT_EQ(ordinals, (std::vector { 23, 24, 25, 26, 0, 2, 6, 8, 14, 15, 17, 18, 19, 20, 21, 22 }));
    EXPECT_EQ(thumbnails.size(), 16u);
    int notOffered = 0;
    for (MetalShader shader : allMetalShaders())
        notOffered += !offeredPosition(shader);
    // 27 cases minus the 16 offered leaves 11.
    EXPECT_EQ(notOffered, 11);
}

TEST(MetalShader, ThumbnailNames)
{
    struct Case {
        MetalShader shader;
        std::string_view thumbnail;
    };
    // Thumbnails may repeat across the whole catalogue (filter1 for both retroCRT and vhsFilter);
    // only the offered sixteen must be distinct.
    for (const Case& c : std::initializer_list<Case> {
             { MetalShader::colorKernel, "filter2" },
             { MetalShader::retroCRT, "filter1" },
             { MetalShader::vhsFilter, "filter1" },
             { MetalShader::retro, "filter3" },
             { MetalShader::simpleVaporwaveFilter, "filter3" },
             { MetalShader::motionDetector, "filteryellow" },
             { MetalShader::smoothskin, "filter" },
             { MetalShader::colorChannelOffset, "filter0" },
             { MetalShader::cartoon, "filter23" },
         })
        EXPECT_EQ(thumbnailName(c.shader), c.thumbnail) << caseName(c.shader);
    // No case in the whole catalogue maps to filter12.
    for (MetalShader shader : allMetalShaders())
        EXPECT_NE(thumbnailName(shader), "filter12");
}
