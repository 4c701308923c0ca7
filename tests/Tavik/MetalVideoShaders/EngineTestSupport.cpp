/*
 * Sets up the Metal engine tests: a global environment writes a temporary bundle whose node
 * catalogue is the shipped one plus test-only nodes, installs the default kernel library, and
 * binds three probe nodes to a kernel that records its arguments. lastProbe returns that record
 * under the same mutex the kernel writes under. The other helpers make solid-colour frames, read
 * pixels and buffer floats, push one frame through a runtime, and capture what is printed to
 * stdout.
 */
#include "EngineTestSupport.h"

#include "TemporaryDirectory.h"

#include "Tavik/Kernels/DefaultLibrary.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSNode.h"

#include "Foundation/NSBundle.h"
#include "Foundation/Value.h"
#include "Metal/MTLBuffer.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLLibrary.h"
#include "Metal/MTLTextureDescriptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Guards s_probe, which the probe kernel writes when it runs and lastProbe copies.
std::mutex s_probeMutex;
ProbeRecord s_probe;

// Replaces the record on every run, copying argument slots 0 to 7 whether bound or not.
void probe(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    std::lock_guard lock(s_probeMutex);
    s_probe = {};
    for (std::size_t i = 0; i < 8; ++i) {
        s_probe.textures.push_back(arguments.texture(i));
        // Whole floats only: a 10-byte buffer gives 2 floats, and an unbound slot gives none, with
        // its byte length still recorded below.
        std::vector<float> floats(arguments.bufferLength(i) / sizeof(float));
        if (!floats.empty())
            std::memcpy(floats.data(), arguments.bufferBytes(i), floats.size() * sizeof(float));
        s_probe.buffers.push_back(floats);
        s_probe.bufferLengths.push_back(arguments.bufferLength(i));
    }
}

// The program's catalogue plus nodes that only tests use, installed as the main bundle's.
class EngineEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        std::ifstream file(std::string(TAVIK_RESOURCES_DIR) + "/VSNodes.js");
        std::stringstream text;
        text << file.rdbuf();
        // The test entries are added to this catalogue, and one with a shipped name replaces it.
        Value catalogue = *Value::fromJSON(text.str());
        auto test = Value::fromJSON(R"({
            "probe1": { "attr": [ { "name": "a", "default": [1, 2, 3] }, { "name": "nodefault" },
                                  { "default": 4 }, { "name": "b", "default": [5, 6, 7, 8, 9] } ] },
            "probe2": { "sources": 2, "attr": [ { "name": "k", "default": 0.5 } ] },
            "probe3": { "sources": 3 },
            "missingKernel": {},
            "vertexOnly": {}
        })");
        for (auto& [name, description] : *test->dictionary())
            (*catalogue.dictionary())[name] = description;
        std::ofstream out(m_bundle.path() / "VSNodes.js");
        out << catalogue.toJSON();
        out.close();
        NSBundle::setMainBundlePathForTesting(m_bundle.path());

        // Kernel registrations only take effect after the default library is installed.
        tavik::installDefaultLibrary();
        // The three probe names run the recording kernel; missingKernel gets no function here, and
        // vertexOnly gets a vertex-type function, not a kernel.
        for (const char* name : { "probe1", "probe2", "probe3" })
            MTLLibrary::registerDefaultKernel(name, probe);
        MTLLibrary::registerDefaultFunction(
            std::make_shared<MTLFunction>("vertexOnly", MTLFunctionTypeVertex, nullptr));
    }

private:
    // The bundle directory lasts as long as the environment, which is as long as the test run.
    TemporaryDirectory m_bundle;
};

// Registered during static initialisation; googletest owns the environment and runs its SetUp
// before the first test.
[[maybe_unused]] testing::Environment* const s_environment = testing::AddGlobalTestEnvironment(new EngineEnvironment);

}

ProbeRecord lastProbe()
{
    std::lock_guard lock(s_probeMutex);
    return s_probe;
}

std::shared_ptr<MTLTexture> makeFrame(std::size_t width, std::size_t height, mtl::float4 colour)
{
    auto descriptor = MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, width, height);
    auto texture = MTLCreateSystemDefaultDevice()->newTextureWithDescriptor(*descriptor);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            mtl::write(*texture, x, y, colour);
    return texture;
}

mtl::float4 pixelAt(const MTLTexture& texture, std::size_t x, std::size_t y)
{
    return mtl::read(texture, x, y);
}

std::vector<float> bufferFloats(const MTLBuffer& buffer)
{
    // As with the probe, trailing bytes short of a whole float are dropped.
    std::vector<float> floats(buffer.length() / sizeof(float));
    std::memcpy(floats.data(), buffer.contents(), floats.size() * sizeof(float));
    return floats;
}

std::shared_ptr<MTLTexture> runFrame(tavik::VSContext& context, const tavik::VSRuntime& runtime,
    std::shared_ptr<MTLTexture> source)
{
    context.set(std::move(source), nullptr);
    std::shared_ptr<MTLTexture> result;
    // False when the offered frame was skipped; then nothing is encoded and the result stays null.
    if (context.hasUpdate()) {
        auto buffer = runtime.encode(context.commandQueue()->commandBuffer(), context);
        buffer->commit();
        // Waits, so the popped texture holds the finished frame.
        buffer->waitUntilCompleted();
        if (auto top = context.pop())
            result = top->texture;
    }
    // Closed in every case, so the next offer is taken and not skipped.
    context.closeFrame();
    return result;
}

PrintedLines::PrintedLines()
{
    testing::internal::CaptureStdout();
}

std::vector<std::string> PrintedLines::take()
{
    std::vector<std::string> lines;
    // A second take returns nothing, since the capture has already been read and ended; the
    // destructor relies on this.
    if (m_taken)
        return lines;
    m_taken = true;
    std::istringstream text(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

tavik::VSTexture record(int identity)
{
    // An identity with null texture and null third member, enough for code that only moves records
    // around.
    return { nullptr, identity, nullptr };
}
