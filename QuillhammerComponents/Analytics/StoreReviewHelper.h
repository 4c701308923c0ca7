#pragma once

#include "QuillhammerComponents/Analytics/ReviewRequestMode.h"

#include <functional>

namespace quillhammer {

// When to ask the user for a store review. The request is made at most once per installation:
// once either Ratings flag is set, nothing prompts again. Main thread only.
struct StoreReviewHelper {
    // Every `period` actions of App.numberOfActions (including none at all), the rating alert.
    static void displayReviewPromptIfNeeded();
    static void displayReviewPromptIfNeeded(int period);
    static void displayRatingAlert();
    // In the mode of Remote::reviewRequestMode. The completion always receives true.
    static void show(std::function<void(bool)> completion);
    static void show(ReviewRequestMode mode, std::function<void(bool)> completion);
};

}
