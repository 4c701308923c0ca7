/*
 * Checks how DeclaredArguments reads bound textures and attribute buffers for a declared kernel.
 * The probe declares two sources and two attributes, so the destination is expected at texture 2
 * and the attributes in buffers 3 and 4. The cases cover unbound, in-range, out-of-range, NaN and
 * too-short values.
 */
#include "Tavik/Kernels/KernelDeclaration.h"

#include "Metal/MTLBuffer.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace tavik::kernels;

namespace {

// amount defaults to 0.25 within 0 to 1; colour has three defaults within −1 to 2.
constexpr KernelAttribute probeAttributes[] = {
    { "amount", { 0.25f }, 0, 1 },
    { "colour", { 0.1f, 0.2f, 0.3f }, -1, 2 },
};
constexpr KernelDeclaration probe { "probe", 2, probeAttributes, nullptr };

// Each buffer is made on the system default device from a copy of the given floats.
std::shared_ptr<MTLBuffer> floats(std::vector<float> values)
{
    return MTLCreateSystemDefaultDevice()->newBufferWithBytes(values.data(), values.size() * sizeof(float));
}

}

// A two-source kernel finds its destination at texture 2 and its attributes from buffer 3 on,
// held in their ranges, with the default wherever the bound value cannot be used.
TEST(KernelDeclaration, AttributesAreReadFromTheirSlotsWithinTheirRanges)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::optional<std::vector<float>> amount;
        std::optional<std::vector<float>> colour;
        float expectedAmount;
        mtl::float4 expectedColour;
    };
    // With values beyond the range, 7 becomes 1, and −5, 5 and 1e30 become −1, 2 and 2. A NaN
    // amount falls back to 0.25. A one-value colour takes 0.9 for red and the defaults for green
    // and blue.
    const Case cases[] = {
        { "unbound", std::nullopt, std::nullopt, 0.25f, { 0.1f, 0.2f, 0.3f, 1 } },
        { "in range", std::vector<float> { 0.5f }, std::vector<float> { 0.4f, 0.5f, 0.6f }, 0.5f, { 0.4f, 0.5f, 0.6f, 1 } },
        { "beyond", std::vector<float> { 7 }, std::vector<float> { -5, 5, 1e30f }, 1, { -1, 2, 2, 1 } },
        { "NaN and short", std::vector<float> { nan }, std::vector<float> { 0.9f }, 0.25f, { 0.9f, 0.2f, 0.3f, 1 } },
    };
    for (const Case& test : cases) {
        MTLKernelArguments arguments;
        auto destination = MTLTexture::make(*MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, 2, 2));
        arguments.setTexture(2, destination);
        if (test.amount)
            arguments.setBuffer(3, floats(*test.amount), 0);
        if (test.colour)
            arguments.setBuffer(4, floats(*test.colour), 0);
        DeclaredArguments declared(arguments, probe);
        SCOPED_TRACE(test.what);
        EXPECT_EQ(declared.destination(), destination.get());
        // Textures 0 and 1 are never bound, so the first source is null.
        EXPECT_EQ(declared.source(0), nullptr);
        EXPECT_FLOAT_EQ(declared.value("amount"), test.expectedAmount);
        mtl::float4 colour = declared.colour("colour");
        EXPECT_FLOAT_EQ(colour.r, test.expectedColour.r);
        EXPECT_FLOAT_EQ(colour.g, test.expectedColour.g);
        EXPECT_FLOAT_EQ(colour.b, test.expectedColour.b);
        // Alpha is 1 in every case, though the declaration gives colour only three values.
        EXPECT_FLOAT_EQ(colour.a, 1);
    }
}
