#pragma once

#include "Foundation/SerialExecutor.h"

// The kit's own serial queues, on which it calls handlers as the platform does. Process-wide:
// made on first use and never destroyed (SerialExecutor.h).

// Asset loading.
SerialExecutor& assetLoadingQueue();
// Writers finishing files.
SerialExecutor& assetWriterQueue();
// Asynchronous image generation.
SerialExecutor& imageGenerationQueue();
