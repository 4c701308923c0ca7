/*
 * Keeps a per-thread stack of transaction frames whose bottom entry stands for the implicit
 * transaction. begin pushes a copy of the current frame's settings, and commit pops it. As
 * animations are added, noteAnimationEnd raises the top frame's latest end time. On commit, that
 * time is merged into the enclosing frame and decides when the completion block is queued on the
 * main queue.
 */
#include "QuartzCore/CATransaction.h"

#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Frame {
    bool disableActions { false };
    double duration { 0.25 };
    std::optional<CAMediaTimingFunction> timingFunction;
    double delay { 0 };
    std::function<void()> completion;
    // Starts at minus infinity, meaning no animation has been noted.
    double latestEnd { -std::numeric_limits<double>::infinity() };
};

std::vector<Frame>& frames()
{
    // Being thread_local, each thread has its own stack, which starts with one implicit frame.
    thread_local std::vector<Frame> stack { Frame {} };
    return stack;
}

Frame& current() { return frames().back(); }

}

void CATransaction::begin()
{
    // The new frame inherits duration, delay, timing and the disable flag, but not the completion
    // block or the end time.
    Frame frame = current();
    frame.completion = nullptr;
    frame.latestEnd = -std::numeric_limits<double>::infinity();
    frames().push_back(std::move(frame));
}

void CATransaction::commit()
{
    // The bottom frame stands for the implicit transaction and is never popped.
    if (frames().size() <= 1)
        return;
    Frame frame = std::move(frames().back());
    frames().pop_back();
    // Passing the end time outward makes an enclosing completion wait for nested animations as
    // well.
    current().latestEnd = std::max(current().latestEnd, frame.latestEnd);
    if (!frame.completion)
        return;
    if (std::isinf(frame.latestEnd) && frame.latestEnd > 0)
        return; // an animation that never ends never completes
    // With no animations, the end is minus infinity and the wait is 0. An end 0.3 s after
    // Clock::seconds() waits 0.3 s, and a past end waits 0.
    double wait = std::isfinite(frame.latestEnd) ? std::max(0.0, frame.latestEnd - Clock::seconds()) : 0;
    DispatchQueue::main()->asyncAfter(wait, std::move(frame.completion));
}

bool CATransaction::disableActions() { return current().disableActions; }
void CATransaction::setDisableActions(bool disable) { current().disableActions = disable; }
double CATransaction::animationDuration() { return current().duration; }
void CATransaction::setAnimationDuration(double duration)
{
    // A negative or non-finite duration falls back to 0.25 rather than being clamped.
    current().duration = std::isfinite(duration) && duration >= 0 ? duration : 0.25;
}
std::optional<CAMediaTimingFunction> CATransaction::animationTimingFunction() { return current().timingFunction; }
void CATransaction::setAnimationTimingFunction(std::optional<CAMediaTimingFunction> function) { current().timingFunction = function; }
double CATransaction::animationDelay() { return current().delay; }
void CATransaction::setAnimationDelay(double delay) { current().delay = std::isfinite(delay) && delay > 0 ? delay : 0; }
void CATransaction::setCompletionBlock(std::function<void()> block) { current().completion = std::move(block); }
void CATransaction::noteAnimationEnd(double endTime) { current().latestEnd = std::max(current().latestEnd, endTime); }
