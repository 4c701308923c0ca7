#pragma once

#include "AVFoundation/AVMetadataItem.h"
#include "CoreMedia/CMTimeRange.h"

#include <vector>

// Metadata items that hold over one time range of a movie.
struct AVTimedMetadataGroup {
    std::vector<AVMetadataItem> items;
    CMTimeRange timeRange;

    bool operator==(const AVTimedMetadataGroup&) const = default;
};
