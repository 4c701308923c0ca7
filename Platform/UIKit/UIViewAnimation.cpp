/*
 * Keeps a per-thread stack of animation contexts that UIView::animate and performWithoutAnimation
 * push around their blocks, and turns the innermost context into a basic animation when a layer
 * asks for one for a changed key. Each push is paired with a CATransaction begin and commit and
 * popped after the commit, so a nested block sees its own settings and the outer block's settings
 * are back on top once it returns. Completion handlers are scheduled on the main queue after delay
 * plus duration.
 */
#include "UIKit/UIViewAnimation.h"

#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"
#include "QuartzCore/CATransaction.h"

#include <cmath>
#include <vector>

namespace {

std::vector<UIViewAnimationContext>& contexts()
{
    // One stack per thread, so animation blocks on different threads never see each other's
    // settings.
    thread_local std::vector<UIViewAnimationContext> stack;
    return stack;
}

CAMediaTimingFunction curveOf(UIViewAnimationOptions options)
{
    // Bits 16 and 17 of the options pick the curve: with only bit 17 set, (options >> 16) & 3 is
    // 2, so easeOut; with neither set, 0, so easeInEaseOut.
    switch ((static_cast<unsigned>(options) >> 16) & 3) {
    case 1: return CAMediaTimingFunction::easeIn();
    case 2: return CAMediaTimingFunction::easeOut();
    case 3: return CAMediaTimingFunction::linear();
    default: return CAMediaTimingFunction::easeInEaseOut();
    }
}

}

const UIViewAnimationContext* currentViewAnimation() { return contexts().empty() ? nullptr : &contexts().back(); }

std::shared_ptr<CAAnimation> viewAnimationForKey(const std::string& key)
{
    const UIViewAnimationContext* context = currentViewAnimation();
    // No animation outside every block, inside performWithoutAnimation, for keys the layer does
    // not animate, or for a zero duration.
    if (!context || context->disabled || !CALayer::isAnimatableKey(key) || context->duration <= 0)
        return nullptr;
    auto animation = CABasicAnimation::make(key);
    animation->setDuration(context->duration);
    animation->setTimingFunction(curveOf(context->options));
    if (context->options & UIViewAnimationOptionRepeat)
        animation->setRepeatCount(CAAnimation::repeatForever);
    animation->setAutoreverses(context->options & UIViewAnimationOptionAutoreverse);
    if (context->delay > 0) {
        // Until it starts, the old value stays on screen.
        animation->setBeginTime(Clock::seconds() + context->delay);
        animation->setFillMode(CAMediaTimingFillMode::Backwards);
    }
    return animation;
}

void UIView::animate(double duration, double delay, UIViewAnimationOptions options, const std::function<void()>& animations,
    std::function<void(bool)> completion)
{
    // NaN, infinities and negatives become 0; a zero-duration block still pushes a context, but
    // viewAnimationForKey returns null for it.
    duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    delay = std::isfinite(delay) && delay > 0 ? delay : 0;
    // The context must be on top before animations() runs, because the layer changes made in the
    // block look it up through viewAnimationForKey.
    contexts().push_back({ duration, delay, options, false });
    CATransaction::begin();
    CATransaction::setDisableActions(false);
    CATransaction::setAnimationDuration(duration);
    CATransaction::setAnimationTimingFunction(curveOf(options));
    CATransaction::setAnimationDelay(delay);
    if (animations)
        animations();
    CATransaction::commit();
    contexts().pop_back();
    // A repeating animation never finishes by itself.
    if (completion && !(options & UIViewAnimationOptionRepeat))
        DispatchQueue::main()->asyncAfter(delay + duration, [completion = std::move(completion)] { completion(true); });
}

void UIView::performWithoutAnimation(const std::function<void()>& changes)
{
    // Marked disabled, so viewAnimationForKey and areAnimationsEnabled report no animation even
    // inside an outer animate block.
    contexts().push_back({ 0, 0, UIViewAnimationOptionNone, true });
    CATransaction::begin();
    CATransaction::setDisableActions(true);
    if (changes)
        changes();
    CATransaction::commit();
    contexts().pop_back();
}

bool UIView::areAnimationsEnabled()
{
    const UIViewAnimationContext* context = currentViewAnimation();
    // Outside any block, animations count as enabled.
    return !context || !context->disabled;
}
