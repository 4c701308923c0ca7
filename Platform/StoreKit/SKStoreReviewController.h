#pragma once

#include "Foundation/NSDate.h"

#include <functional>
#include <optional>

// The in-application review prompt. There is no store here: a request is recorded (how many, and
// when the last one came), and the window, when there is one, shows a notice through the observer.
class SKStoreReviewController {
public:
    static void requestReview();
    // The prompt exists on every system this platform runs.
    static bool isAvailable() { return true; }

    static int requestCount();
    static std::optional<NSDate> lastRequestDate();
    // Called on the requesting thread after each request is recorded; empty removes it.
    static void setRequestObserver(std::function<void()> observer);
};
