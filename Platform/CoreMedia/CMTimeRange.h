/*
 * A start and a duration; end() adds them with CMTimeAdd, so if either part is invalid the end is
 * invalid too.
 */
#pragma once

#include "CoreMedia/CMTime.h"

struct CMTimeRange {
    CMTime start { kCMTimeInvalid };
    CMTime duration { kCMTimeInvalid };

    CMTime end() const { return CMTimeAdd(start, duration); }
    bool operator==(const CMTimeRange&) const = default;
};

inline CMTimeRange CMTimeRangeMake(CMTime start, CMTime duration) { return { start, duration }; }
