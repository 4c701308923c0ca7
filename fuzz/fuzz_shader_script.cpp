// Filter scripts end to end: JSON text, the script read from it, compiled against the shipped node
// catalogue and kernels, and two frames encoded and run on a small texture. Attributes, variables
// and dynamics take whatever numbers the input holds (huge, tiny, negative, beyond a float).
#include "FuzzCheck.h"

#include "Tavik/Kernels/DefaultLibrary.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "Foundation/Clock.h"
#include "Foundation/NSBundle.h"
#include "Foundation/Value.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLKernelPixels.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"

#include <cstdint>
#include <string_view>

namespace {

std::shared_ptr<ManualClock> s_clock;

std::shared_ptr<MTLTexture> makeFrame(std::size_t width, std::size_t height)
{
    auto descriptor = MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, width, height);
    auto texture = MTLCreateSystemDefaultDevice()->newTextureWithDescriptor(*descriptor);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            mtl::write(*texture, x, y, { x / float(width), y / float(height), 0.5f, 1 });
    return texture;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    NSBundle::setMainBundlePathForTesting(std::filesystem::path(TAVIK_RESOURCES_DIR));
    tavik::installDefaultLibrary();
    s_clock = ManualClock::install(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto json = Value::fromJSON(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    tavik::VSScript script(*json);
    tavik::VSContext context(MTLCreateSystemDefaultDevice());
    auto runtime = script.compile(context);
    // Odd sizes down to one pixel, chosen by the input so that each input runs the same way.
    std::size_t width = 1 + size % 9, height = 1 + size / 9 % 6;
    for (int frame = 0; frame < 2; ++frame) {
        context.set(makeFrame(width, height), nullptr);
        FUZZ_CHECK(context.hasUpdate());
        auto buffer = runtime.encode(context.commandQueue()->commandBuffer(), context);
        buffer->commit();
        buffer->waitUntilCompleted();
        if (auto top = context.pop()) {
            FUZZ_CHECK(top->texture);
            FUZZ_CHECK(top->texture->width() == width && top->texture->height() == height);
        }
        context.closeFrame();
        s_clock->advance(1.0 / 30);
    }
    return 0;
}
