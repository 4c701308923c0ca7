/*
 * Timing arithmetic shared by the animation classes, followed by the two concrete kinds.
 * simpleDuration and activeDuration define one iteration and the whole run. progressAt maps a
 * parent time through begin time, speed, time offset, fill mode, repeats and autoreverse to a
 * fraction of an iteration, eased by the timing function. CABasicAnimation turns that fraction
 * into a value between its resolved ends and writes it into the presentation layer.
 * CAAnimationGroup scales its own progress onto its duration and hands that time to its children,
 * with its duration as their parent duration.
 */
#include "QuartzCore/CAAnimation.h"

#include "QuartzCore/CALayer.h"

#include <cmath>

double CAAnimation::simpleDuration(double parentDuration) const
{
    // A duration of 0 falls back to the parent's positive duration, else to 0.25 s.
    if (m_duration > 0)
        return m_duration;
    return parentDuration > 0 ? parentDuration : 0.25;
}

double CAAnimation::activeDuration(double parentDuration) const
{
    // A repeat count of 0 means one run, and fractional counts are kept: duration 1, count 2.5 and
    // autoreverse give an active duration of 5.
    double repeats = m_repeatCount > 0 ? static_cast<double>(m_repeatCount) : 1;
    if (std::isinf(repeats))
        return std::numeric_limits<double>::infinity();
    return simpleDuration(parentDuration) * repeats * (m_autoreverses ? 2 : 1);
}

bool CAAnimation::isFinishedAt(double time, double parentDuration) const
{
    // Elapsed parent time is scaled by speed before it is compared.
    return (time - m_beginTime) * m_speed >= activeDuration(parentDuration);
}

std::optional<double> CAAnimation::progressAt(double time, double parentDuration) const
{
    double duration = simpleDuration(parentDuration);
    double active = activeDuration(parentDuration);
    // One iteration with autoreverse is a full pass there and back.
    double iteration = duration * (m_autoreverses ? 2 : 1);
    double elapsed = (time - m_beginTime) * m_speed;
    bool fillsBackwards = m_fillMode == CAMediaTimingFillMode::Backwards || m_fillMode == CAMediaTimingFillMode::Both;
    bool fillsForwards = m_fillMode == CAMediaTimingFillMode::Forwards || m_fillMode == CAMediaTimingFillMode::Both;

    double local;
    if (elapsed < 0) {
        if (!fillsBackwards)
            return std::nullopt;
        // Before the begin time, a backwards fill holds the point that the time offset selects.
        local = std::isinf(active) ? m_timeOffset : std::fmod(m_timeOffset, active);
    } else if (elapsed >= active) {
        if (!fillsForwards)
            return std::nullopt;
        // A forwards fill holds the end of the active time.
        local = active;
    } else {
        // The offset shifts the phase; the time in effect stays the active duration.
        local = elapsed + m_timeOffset;
        // The offset wraps within the active time: with active 2, elapsed 1.5 and offset 1, local
        // is 2.5 and wraps to 0.5.
        if (std::isfinite(active) && local >= active)
            local = std::fmod(local, active);
    }

    double inIteration;
    // With duration 1, count 2.5 and autoreverse, active is 5 and iteration 2, so rest is 1 and
    // the fraction ends at 1. With count 2 and no autoreverse, rest is 0 and the whole iteration
    // is used, so the end shows 1 rather than 0.
    if (local >= active) {
        // The end of the last (maybe partial) iteration.
        double rest = std::fmod(active, iteration);
        inIteration = rest == 0 ? iteration : rest;
    } else {
        inIteration = std::fmod(local, iteration);
    }
    double fraction = inIteration / duration;
    // On the way back, 1.5 folds to 0.5.
    if (m_autoreverses && fraction > 1)
        fraction = 2 - fraction;
    // A negative offset makes fmod negative; the clamp holds the fraction within 0…1.
    fraction = std::clamp(fraction, 0.0, 1.0);
    return m_timingFunction ? m_timingFunction->evaluate(fraction) : fraction;
}

std::shared_ptr<CABasicAnimation> CABasicAnimation::make(std::string keyPath)
{
    auto animation = std::make_shared<CABasicAnimation>();
    animation->m_keyPath = std::move(keyPath);
    return animation;
}

void CABasicAnimation::apply(CALayer& presentation, const CALayer& model, double time, double parentDuration) const
{
    // When the animation is not in effect, the presentation layer keeps whatever value it already
    // has.
    auto progress = progressAt(time, parentDuration);
    if (!progress)
        return;
    auto current = presentation.valueForKeyPath(m_keyPath);
    if (!current)
        return;
    // The ends resolve in this order: from and to; from and from+by; current to `to`; from to
    // current; current to current+by. A failed addition leaves to equal to from. "Current" is the
    // presentation layer's value at the time of the call.
    CAValue from = *current, to = *current;
    if (m_fromValue && m_toValue) {
        from = *m_fromValue, to = *m_toValue;
    } else if (m_fromValue && m_byValue) {
        from = *m_fromValue;
        to = addValues(from, *m_byValue).value_or(from);
    } else if (m_toValue) {
        to = *m_toValue;
    } else if (m_fromValue) {
        from = *m_fromValue;
    } else if (m_byValue) {
        to = addValues(from, *m_byValue).value_or(from);
    }
    presentation.setValueForKeyPath(m_keyPath, interpolate(from, to, *progress));
}

std::shared_ptr<CAAnimation> CAAnimationGroup::copy() const
{
    // Children are copied as well, so later changes to the original's children do not reach this
    // copy.
    auto group = std::make_shared<CAAnimationGroup>(*this);
    for (auto& animation : group->m_animations) {
        if (animation)
            animation = animation->copy();
    }
    return group;
}

void CAAnimationGroup::apply(CALayer& presentation, const CALayer& model, double time, double parentDuration) const
{
    auto progress = progressAt(time, parentDuration);
    if (!progress)
        return;
    double duration = simpleDuration(parentDuration);
    // Group duration 2 and progress 0.5 put the children at time 1 with parent duration 2; the
    // progress is already eased.
    double groupTime = *progress * duration;
    for (const auto& animation : m_animations) {
        if (animation)
            animation->apply(presentation, model, groupTime, duration);
    }
}
