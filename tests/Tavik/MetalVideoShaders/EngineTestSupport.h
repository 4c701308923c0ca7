#pragma once

#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSRuntime.h"

#include "Metal/MTLKernel.h"
#include "Metal/MTLKernelPixels.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the probe kernels saw at their last run: the texture bound at each argument index and
// the floats of each bound buffer.
struct ProbeRecord {
    std::vector<const MTLTexture*> textures;
    std::vector<std::vector<float>> buffers;
    std::vector<std::size_t> bufferLengths;
};
ProbeRecord lastProbe();

std::shared_ptr<MTLTexture> makeFrame(std::size_t width, std::size_t height, mtl::float4 colour);
mtl::float4 pixelAt(const MTLTexture& texture, std::size_t x, std::size_t y);
std::vector<float> bufferFloats(const MTLBuffer& buffer);

// One frame cycle without drawing: offer, encode while the frame is pending, pop the result,
// close. The result's texture, or null when the stack ended empty.
std::shared_ptr<MTLTexture> runFrame(tavik::VSContext& context, const tavik::VSRuntime& runtime,
    std::shared_ptr<MTLTexture> source);

// Every line printed while the object lives.
class PrintedLines {
public:
    PrintedLines();
    ~PrintedLines() { take(); }
    std::vector<std::string> take();

private:
    bool m_taken { false };
};

// Runs `work` with its diagnostic lines swallowed (assertions after it still show), and returns
// what it returns.
template<typename Work>
auto quietly(Work work)
{
    PrintedLines lines;
    return work();
}

// A texture record for stack bookkeeping tests.
tavik::VSTexture record(int identity);
