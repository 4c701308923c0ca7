/*
 * Stack controls for a script pipeline: make maps a node name to one of five functions that only
 * rearrange the VSContext texture stack and ignore the command buffer, so a controller encodes no
 * GPU work.
 */
#include "Tavik/VideoProcessing/MetalVideoShaders/VSController.h"

#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"

namespace tavik {

namespace {

// The top of the stack is the end of the list.
void fork(const std::shared_ptr<MTLCommandBuffer>&, VSContext& context)
{
    // The popped entry is pushed back twice, so the stack grows by one; on an empty stack nothing
    // changes.
    if (auto top = context.pop()) {
        context.push(*top);
        context.push(*top);
    }
}

void swap(const std::shared_ptr<MTLCommandBuffer>&, VSContext& context)
{
    auto top = context.pop();
    if (!top)
        return;
    auto below = context.pop();
    if (!below)
        return;
    context.push(*top);
    context.push(*below);
}

void discard(const std::shared_ptr<MTLCommandBuffer>&, VSContext& context)
{
    context.pop();
}

void shift(const std::shared_ptr<MTLCommandBuffer>&, VSContext& context)
{
    // The popped top goes to the front of the list, which is the bottom of the stack, e.g. [a, b,
    // c] becomes [c, a, b].
    if (auto top = context.pop())
        context.stack().insert(context.stack().begin(), *top);
}

void previous(const std::shared_ptr<MTLCommandBuffer>&, VSContext& context)
{
    if (auto texture = context.prev())
        context.push(*texture);
}

}

std::shared_ptr<VSController> VSController::make(const std::string& name)
{
    if (name == "fork")
        return std::make_shared<VSController>(fork);
    if (name == "swap")
        return std::make_shared<VSController>(swap);
    if (name == "discard")
        return std::make_shared<VSController>(discard);
    if (name == "shift")
        return std::make_shared<VSController>(shift);
    if (name == "previous")
        return std::make_shared<VSController>(previous);
    return nullptr;
}

}
