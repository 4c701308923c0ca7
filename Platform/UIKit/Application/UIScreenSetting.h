#pragma once

#include "CoreGraphics/CGGeometry.h"

#include <optional>
#include <string_view>

// A screen size and scale as people write it: "390x844@2" (the scale may be left out: 1).
struct UIScreenSetting {
    CGFloat width { 0 };
    CGFloat height { 0 };
    CGFloat scale { 1 };
    bool operator==(const UIScreenSetting&) const = default;

    // Null for anything else, for sides outside 1…16384 points and scales outside 1…4.
    static std::optional<UIScreenSetting> parse(std::string_view text);
};
