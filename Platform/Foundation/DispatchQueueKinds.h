#pragma once

// Private to the dispatch files: the three kinds of queue behind DispatchQueue's factories.

#include "Foundation/DispatchQueue.h"

#include <memory>
#include <string>

std::shared_ptr<DispatchQueue> makeMainDispatchQueue();
std::shared_ptr<DispatchQueue> makeGlobalDispatchQueue();
std::shared_ptr<DispatchQueue> makeSerialDispatchQueue(std::string label);

// Which pool the calling thread works for (null on the main thread, serial queues and foreign threads).
const void*& currentDispatchWorker();
