/*
 * Each accessor builds its queue once, on first call, through a function-local static whose
 * initialization C++ makes thread-safe.
 */
#include "AVFoundation/Internal/KitQueues.h"

SerialExecutor& assetLoadingQueue()
{
    static auto* queue = new SerialExecutor("AVAssetLoadingQueue");
    return *queue;
}

SerialExecutor& assetWriterQueue()
{
    static auto* queue = new SerialExecutor("AVAssetWriterQueue");
    return *queue;
}

SerialExecutor& imageGenerationQueue()
{
    static auto* queue = new SerialExecutor("AVAssetImageGeneratorQueue");
    return *queue;
}
