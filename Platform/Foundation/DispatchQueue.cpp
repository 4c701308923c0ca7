/*
 * Supplies the queue factories and the behaviour every kind shares: group-tracked async, sync
 * built from async plus a promise, and asyncAfter through the shared delayed-work scheduler. The
 * main and global queues are each created once and never freed; make returns a new serial queue on
 * every call.
 */
#include "Foundation/DispatchQueue.h"

#include "Foundation/Clock.h"
#include "Foundation/DispatchAfterScheduler.h"
#include "Foundation/DispatchGroup.h"
#include "Foundation/DispatchQueueKinds.h"

#include <algorithm>
#include <cmath>
#include <future>

std::shared_ptr<DispatchQueue> DispatchQueue::main()
{
    static auto* queue = new std::shared_ptr<DispatchQueue>(makeMainDispatchQueue());
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global()
{
    // Never destroyed: its threads live as long as the process.
    static auto* queue = new std::shared_ptr<DispatchQueue>(makeGlobalDispatchQueue());
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::make(std::string label)
{
    return makeSerialDispatchQueue(std::move(label));
}

void DispatchQueue::async(const std::shared_ptr<DispatchGroup>& group, Work work)
{
    if (!group) {
        async(std::move(work));
        return;
    }
    // Entered before submitting, so a wait or notify on the group cannot see it empty before this
    // work has run. leave runs even when the work is empty.
    group->enter();
    async([group, work = std::move(work)] {
        if (work)
            work();
        group->leave();
    });
}

void DispatchQueue::sync(const Work& work)
{
    if (!work)
        return;
    // For the current queue or the global pool the work runs inline, so sync never waits on
    // itself.
    if (isCurrent() || this == global().get()) {
        work();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    // Capturing work by reference holds because this frame blocks in finished.wait until the work
    // has run.
    async([&work, done] {
        work();
        done->set_value();
    });
    finished.wait();
}

void DispatchQueue::asyncAfter(double seconds, Work work)
{
    if (!work)
        return;
    if (std::isnan(seconds))
        seconds = 0;
    // The deadline is absolute on the current clock's time line, and a negative delay becomes now.
    // shared_from_this needs the queue to be owned by a shared_ptr, as every factory here makes
    // it.
    DispatchAfterScheduler::shared().schedule(Clock::seconds() + std::max(seconds, 0.0), shared_from_this(), std::move(work));
}
