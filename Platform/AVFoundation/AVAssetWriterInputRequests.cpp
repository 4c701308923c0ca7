#include "AVFoundation/AVAssetWriter.h"
#include "AVFoundation/AVAssetWriterInput.h"
#include "Foundation/DispatchQueue.h"

void AVAssetWriterInput::requestMediaDataWhenReadyOnQueue(std::shared_ptr<DispatchQueue> queue, std::function<void()> block)
{
    if (!queue || !block)
        return;
    std::shared_ptr<AVAssetWriterInput> self = shared_from_this();
    // The queue's thread stays with this input until it is done: the platform's queues for
    // these requests are serial queues of their own.
    queue->async([self, block = std::move(block)] {
        for (;;) {
            auto writer = self->writer();
            if (!writer || self->isFinished() || writer->status() != AVAssetWriterStatus::Writing)
                return;
            if (self->isReadyForMoreMediaData())
                block();
            else if (!writer->waitForRoom(*self))
                return;
        }
    });
}
