/*
 * Records a filter on a command buffer, to run later against the command buffer's device once both
 * textures have passed the checks.
 */
#include "MetalPerformanceShaders/MPSUnaryImageKernel.h"

#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"

void MPSUnaryImageKernel::encodeToCommandBuffer(const std::shared_ptr<MTLCommandBuffer>& commandBuffer,
    const std::shared_ptr<MTLTexture>& sourceTexture, const std::shared_ptr<MTLTexture>& destinationTexture) const
{
    if (!commandBuffer || !sourceTexture || !destinationTexture)
        return;
    if (sourceTexture->width() != destinationTexture->width() || sourceTexture->height() != destinationTexture->height()
        || sourceTexture->pixelFormat() != destinationTexture->pixelFormat())
        return;
    // The captured shared pointers keep both textures and the kernel snapshot alive until the work
    // runs, even if the caller drops its own references.
    commandBuffer->encodeWork([device = commandBuffer->device(), source = sourceTexture,
                                  destination = destinationTexture, kernel = copy()] {
        kernel->apply(*device, *source, *destination);
    });
}
