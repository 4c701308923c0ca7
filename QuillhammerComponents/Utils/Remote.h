#pragma once

#include "QuillhammerComponents/Analytics/ReviewRequestMode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillhammer {

// Tunable values a host fills from its remote configuration at start-up, before the components
// read them (they are plain storage, not synchronised).
struct Remote {
    static inline ReviewRequestMode reviewRequestMode = ReviewRequestMode::rating;
    // The store page address that a write-review request opens.
    static inline std::optional<std::string> itunesURL;
    static inline bool previewScreen = false;
    static inline bool withAdOnLaunch = false;
    static inline bool scrollIsEnabled = false;
    static inline std::int64_t adsFrequency = 6;
};

}
