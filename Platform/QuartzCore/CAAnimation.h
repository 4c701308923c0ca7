#pragma once

#include "QuartzCore/CAMediaTimingFunction.h"
#include "QuartzCore/CAValue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CALayer;

enum class CAMediaTimingFillMode { Removed, Forwards, Backwards, Both };

// An animation of layer properties over time on the one clock. Layers keep their own copy of an
// added animation; changing the original afterwards changes nothing on screen.
class CAAnimation {
public:
    static constexpr float repeatForever = std::numeric_limits<float>::infinity();

    virtual ~CAAnimation() = default;
    virtual std::shared_ptr<CAAnimation> copy() const = 0;

    // 0 means the default of 0.25 s (or, inside a group, the group's duration).
    double duration() const { return m_duration; }
    void setDuration(double duration) { m_duration = std::isfinite(duration) && duration > 0 ? duration : 0; }
    // On the clock's time line; 0 when added means "now".
    double beginTime() const { return m_beginTime; }
    void setBeginTime(double time) { m_beginTime = time; }
    double timeOffset() const { return m_timeOffset; }
    void setTimeOffset(double offset) { m_timeOffset = std::isfinite(offset) ? offset : 0; }
    double speed() const { return m_speed; }
    void setSpeed(double speed) { m_speed = std::isfinite(speed) ? speed : 1; }
    float repeatCount() const { return m_repeatCount; }
    void setRepeatCount(float count) { m_repeatCount = count > 0 ? count : 0; }
    bool autoreverses() const { return m_autoreverses; }
    void setAutoreverses(bool value) { m_autoreverses = value; }
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool value) { m_removedOnCompletion = value; }
    CAMediaTimingFillMode fillMode() const { return m_fillMode; }
    void setFillMode(CAMediaTimingFillMode mode) { m_fillMode = mode; }
    const std::optional<CAMediaTimingFunction>& timingFunction() const { return m_timingFunction; }
    void setTimingFunction(std::optional<CAMediaTimingFunction> function) { m_timingFunction = function; }

    // Time in effect: duration × repeats (× 2 when reversing); infinite when repeating forever.
    double activeDuration(double parentDuration = 0) const;
    // True once `time` (parent time) is past the active duration.
    bool isFinishedAt(double time, double parentDuration = 0) const;
    // The clock time at which a top-level animation ends (infinity when it never does).
    double endTime() const { return m_beginTime + activeDuration() / std::max(std::abs(m_speed), 1e-9); }

    // Writes this animation's values at parent time `time` into `presentation`; `model` gives
    // the values that "from"/"to" default to.
    virtual void apply(CALayer& presentation, const CALayer& model, double time, double parentDuration = 0) const = 0;

protected:
    // The eased fraction 0…1 of the current iteration at parent time `time`, or nullopt when the
    // animation is not in effect then.
    std::optional<double> progressAt(double time, double parentDuration) const;
    double simpleDuration(double parentDuration) const;

private:
    double m_duration { 0 };
    double m_beginTime { 0 };
    double m_timeOffset { 0 };
    double m_speed { 1 };
    float m_repeatCount { 0 };
    bool m_autoreverses { false };
    bool m_removedOnCompletion { true };
    CAMediaTimingFillMode m_fillMode { CAMediaTimingFillMode::Removed };
    std::optional<CAMediaTimingFunction> m_timingFunction;
};

// One property from a value to a value. Missing ends take the layer's value at the time.
class CABasicAnimation : public CAAnimation {
public:
    static std::shared_ptr<CABasicAnimation> make(std::string keyPath = {});
    std::shared_ptr<CAAnimation> copy() const override { return std::make_shared<CABasicAnimation>(*this); }

    const std::string& keyPath() const { return m_keyPath; }
    void setKeyPath(std::string keyPath) { m_keyPath = std::move(keyPath); }
    const std::optional<CAValue>& fromValue() const { return m_fromValue; }
    void setFromValue(std::optional<CAValue> value) { m_fromValue = std::move(value); }
    const std::optional<CAValue>& toValue() const { return m_toValue; }
    void setToValue(std::optional<CAValue> value) { m_toValue = std::move(value); }
    const std::optional<CAValue>& byValue() const { return m_byValue; }
    void setByValue(std::optional<CAValue> value) { m_byValue = std::move(value); }

    void apply(CALayer& presentation, const CALayer& model, double time, double parentDuration = 0) const override;

private:
    std::string m_keyPath;
    std::optional<CAValue> m_fromValue;
    std::optional<CAValue> m_toValue;
    std::optional<CAValue> m_byValue;
};

// Animations that run together on the group's time line.
class CAAnimationGroup : public CAAnimation {
public:
    static std::shared_ptr<CAAnimationGroup> make() { return std::make_shared<CAAnimationGroup>(); }
    std::shared_ptr<CAAnimation> copy() const override;

    const std::vector<std::shared_ptr<CAAnimation>>& animations() const { return m_animations; }
    void setAnimations(std::vector<std::shared_ptr<CAAnimation>> animations) { m_animations = std::move(animations); }

    void apply(CALayer& presentation, const CALayer& model, double time, double parentDuration = 0) const override;

private:
    std::vector<std::shared_ptr<CAAnimation>> m_animations;
};
