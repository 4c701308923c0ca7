/*
 * Implements the layer's action lookup and its list of keyed animations. A property change reaches
 * didChangeValue, which notes the change, asks actionForKey for an animation (delegate, then the
 * actions map, then an implicit basic animation built from the current transaction), fills in its
 * key path and start value, and passes it to addAnimation. The layer keeps its own copies in
 * m_animations, at most one per nonempty key. Queries first drop animations that have finished and
 * are removed on completion. presentationLayerAt copies the properties and lets each kept
 * animation apply its value, in the order they were added.
 */
#include "QuartzCore/CALayer.h"

#include "Foundation/Clock.h"
#include "QuartzCore/CATransaction.h"

#include <set>

bool CALayer::isAnimatableKey(const std::string& key)
{
    // Never destroyed: layers change on other threads while the process exits.
    static const auto* keys = new std::set<std::string> { "bounds", "position", "anchorPoint", "zPosition", "transform", "opacity",
        "backgroundColor", "cornerRadius", "borderWidth", "borderColor", "shadowColor", "shadowOpacity", "shadowOffset",
        "shadowRadius", "shadowPath", "path", "fillColor", "strokeColor", "lineWidth", "strokeStart", "strokeEnd",
        "colors", "startPoint", "endPoint" };
    return keys->count(key) > 0;
}

std::shared_ptr<CAAnimation> CALayer::actionForKey(const std::string& key)
{
    if (m_delegate) {
        // A delegate answer ends the lookup even when it holds a null animation; only nullopt
        // falls through to the actions map.
        if (auto answer = m_delegate->actionForLayer(*this, key))
            return *answer;
    }
    // A key mapped to null returns null here, so it never reaches the implicit animation.
    if (auto found = m_actions.find(key); found != m_actions.end())
        return found->second;
    // No implicit animation for a detached layer, one never rendered, a key outside the set, or a
    // transaction with no positive duration.
    if (!m_superlayer || !m_hasBeenRendered || !isAnimatableKey(key) || CATransaction::animationDuration() <= 0)
        return nullptr;
    auto animation = CABasicAnimation::make(key);
    animation->setDuration(CATransaction::animationDuration());
    animation->setTimingFunction(CATransaction::animationTimingFunction().value_or(CAMediaTimingFunction::defaultFunction()));
    // A delay moves the start into the future; backwards fill makes the animation show its from
    // value while it waits.
    if (CATransaction::animationDelay() > 0) {
        animation->setBeginTime(Clock::seconds() + CATransaction::animationDelay());
        animation->setFillMode(CAMediaTimingFillMode::Backwards);
    }
    return animation;
}

void CALayer::didChangeValue(const std::string& key, CAValue oldValue)
{
    // A layer moved within its superlayer draws the same: only the trees above it changed.
    if (key == "position" || key == "anchorPoint" || key == "zPosition" || key == "transform") {
        // Only the superlayers' generations advance: this layer's own subtree draws the same after
        // a move.
        if (m_superlayer)
            m_superlayer->markChanged();
        CALayerChanges::note();
    } else {
        noteChange();
    }
    if (CATransaction::disableActions())
        return;
    auto action = actionForKey(key);
    if (!action)
        return;
    auto animation = action->copy();
    if (auto basic = std::dynamic_pointer_cast<CABasicAnimation>(animation)) {
        if (basic->keyPath().empty())
            basic->setKeyPath(key);
        // Start from what is on screen, so that a change during an animation does not jump.
        if (!basic->fromValue() && !basic->byValue()) {
            std::optional<CAValue> shown;
            if (hasAnimations()) {
                // Puts the old model value back for a moment so the presentation layer shows what
                // was on screen before the change, then restores the new value.
                CAValue current = *valueForKey(key);
                setValueForKey(key, oldValue);
                shown = presentationLayer()->valueForKey(key);
                setValueForKey(key, current);
            }
            basic->setFromValue(shown.value_or(oldValue));
        }
    }
    addAnimation(animation, key);
}

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key)
{
    if (!animation)
        return;
    auto copy = animation->copy();
    // A begin time of 0 means start now.
    if (copy->beginTime() == 0)
        copy->setBeginTime(Clock::seconds());
    pruneFinishedAnimations();
    // A nonempty key replaces the earlier animation under that key; animations with an empty key
    // accumulate.
    if (!key.empty())
        removeAnimation(key);
    m_animations.push_back({ key, copy });
    noteChange();
    CATransaction::noteAnimationEnd(copy->endTime());
}

void CALayer::removeAnimation(const std::string& key)
{
    if (std::erase_if(m_animations, [&](const KeyedAnimation& a) { return a.key == key; }))
        noteChange();
}

void CALayer::removeAllAnimations()
{
    if (m_animations.empty())
        return;
    m_animations.clear();
    noteChange();
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const
{
    pruneFinishedAnimations();
    for (const auto& a : m_animations) {
        // Hands out a copy, so callers cannot alter the running animation.
        if (a.key == key && !key.empty())
            return a.animation->copy();
    }
    return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const
{
    pruneFinishedAnimations();
    std::vector<std::string> keys;
    for (const auto& a : m_animations) {
        if (!a.key.empty())
            keys.push_back(a.key);
    }
    return keys;
}

bool CALayer::hasAnimations() const
{
    pruneFinishedAnimations();
    return !m_animations.empty();
}

void CALayer::pruneFinishedAnimations() const
{
    double now = Clock::seconds();
    // Animations not removed on completion stay after they finish, so they keep applying in the
    // presentation layer.
    std::erase_if(m_animations, [now](const KeyedAnimation& a) {
        return a.animation->isRemovedOnCompletion() && a.animation->isFinishedAt(now);
    });
}

std::shared_ptr<CALayer> CALayer::presentationLayer() const { return presentationLayerAt(Clock::seconds()); }

std::shared_ptr<CALayer> CALayer::presentationLayerAt(double time) const
{
    pruneFinishedAnimations();
    auto presentation = copyProperties();
    for (const auto& a : m_animations)
        a.animation->apply(*presentation, *this, time);
    return presentation;
}
