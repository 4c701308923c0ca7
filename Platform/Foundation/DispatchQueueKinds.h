#pragma once

// Private to the dispatch files: the three kinds of queue behind DispatchQueue's factories.

#include "Foundation/DispatchQueue.h"

#include <memory>
#include <string>

std::shared_ptr<DispatchQueue> makeMainDispatchQueue();
std::shared_ptr<DispatchQueue> makeGlobalDispatchQueue();
std::shared_ptr<DispatchQueue> makeSerialDispatchQueue(std::string label);

// Which queue's worker the calling thread is (null on the main thread and foreign threads).
const void*& currentDispatchWorker();
