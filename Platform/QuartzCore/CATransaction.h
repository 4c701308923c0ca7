#pragma once

#include "QuartzCore/CAMediaTimingFunction.h"

#include <functional>
#include <optional>

// Groups property changes of the calling thread. Nested transactions start from the values of
// the one around them. The completion block runs on the main queue once every animation added
// during the transaction has ended (on the next run-loop turn when there is none).
class CATransaction {
public:
    static void begin();
    static void commit();

    static bool disableActions();
    static void setDisableActions(bool disable);
    static double animationDuration();
    static void setAnimationDuration(double duration);
    static std::optional<CAMediaTimingFunction> animationTimingFunction();
    static void setAnimationTimingFunction(std::optional<CAMediaTimingFunction> function);
    // Seconds before implicit animations start (view animations with a delay use it).
    static double animationDelay();
    static void setAnimationDelay(double delay);
    static void setCompletionBlock(std::function<void()> block);

    // Layers report the end of each animation they add, for the completion block.
    static void noteAnimationEnd(double endTime);
};
