/*
 * Each command buffer keeps this queue alive; the queue must be owned by a shared_ptr.
 */
#include "Metal/MTLCommandQueue.h"

#include "Metal/MTLCommandBuffer.h"

std::shared_ptr<MTLCommandBuffer> MTLCommandQueue::commandBuffer()
{
    return std::make_shared<MTLCommandBuffer>(shared_from_this());
}
