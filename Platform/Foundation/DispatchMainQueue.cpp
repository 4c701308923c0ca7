/*
 * Makes the main queue a front for the main run loop. async posts work with perform, and delayed
 * work becomes an NSTimer added to that run loop. isCurrent asks whether the calling thread is the
 * main thread.
 */
#include "Foundation/DispatchQueueKinds.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSThread.h"
#include "Foundation/NSTimer.h"

#include <cmath>

namespace {

class MainQueue final : public DispatchQueue {
public:
    MainQueue() : DispatchQueue("main") { }

    void async(Work work) override { NSRunLoop::main()->perform(std::move(work)); }

    // On the run loop's timers, so that delayed main-queue work and timers share one order.
    void asyncAfter(double seconds, Work work) override
    {
        if (!work)
            return;
        if (std::isnan(seconds))
            seconds = 0;
        // The work is moved into the timer's callback, which ignores its NSTimer argument.
        NSRunLoop::main()->addTimer(NSTimer::make(seconds, false, [work = std::move(work)](NSTimer&) { work(); }));
    }

    bool isCurrent() const override { return NSThread::isMainThread(); }
};

}

std::shared_ptr<DispatchQueue> makeMainDispatchQueue()
{
    return std::make_shared<MainQueue>();
}
