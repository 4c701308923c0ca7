/*
 * Free-function names for the main queue, the global pool and async submission, each forwarding to
 * DispatchQueue. dispatch_async expects a non-null queue.
 */
#pragma once

#include "Foundation/DispatchGroup.h"
#include "Foundation/DispatchQueue.h"

inline std::shared_ptr<DispatchQueue> dispatch_get_main_queue() { return DispatchQueue::main(); }
inline std::shared_ptr<DispatchQueue> dispatch_get_global_queue() { return DispatchQueue::global(); }
inline void dispatch_async(const std::shared_ptr<DispatchQueue>& queue, DispatchQueue::Work work) { queue->async(std::move(work)); }
