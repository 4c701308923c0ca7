#pragma once

#include <functional>

enum class UINotificationFeedbackType { success = 0, warning = 1, error = 2 };

// Haptic feedback for an outcome. A desktop has no haptics: the calls do nothing but can be
// observed (tests see that feedback was asked for and of which type).
class UINotificationFeedbackGenerator {
public:
    void prepare();
    void notificationOccurred(UINotificationFeedbackType type);

    // Called on the calling thread for every notificationOccurred; empty removes it.
    static void setObserver(std::function<void(UINotificationFeedbackType)> observer);
};
