#pragma once

#include <memory>

class MTLCommandBuffer;
class MTLDevice;
class MTLTexture;

// A filter from one source texture to one destination texture of the same size, reading past the
// edges as the edge pixel. Encoding records the work; the device runs it in parallel bands.
class MPSUnaryImageKernel {
public:
    virtual ~MPSUnaryImageKernel() = default;

    // Records nothing when a texture is missing or the two differ in size or pixel format.
    void encodeToCommandBuffer(const std::shared_ptr<MTLCommandBuffer>& commandBuffer,
        const std::shared_ptr<MTLTexture>& sourceTexture, const std::shared_ptr<MTLTexture>& destinationTexture) const;

    // Runs the filter now, on the calling thread plus the device's pool.
    virtual void apply(MTLDevice& device, const MTLTexture& source, MTLTexture& destination) const = 0;

protected:
    // The settings of this moment, kept by encoded work that may outlive this kernel.
    virtual std::shared_ptr<const MPSUnaryImageKernel> copy() const = 0;
};
