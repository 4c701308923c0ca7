#pragma once

#include "Foundation/Value.h"

#include <string>

inline const std::string AVMetadataKeySpaceQuickTimeMetadata = "mdta";

// One piece of movie metadata: a key within a key space and its value.
struct AVMetadataItem {
    std::string key;
    std::string keySpace { AVMetadataKeySpaceQuickTimeMetadata };
    Value value;
    std::string dataType;

    bool operator==(const AVMetadataItem&) const = default;
};

using AVMutableMetadataItem = AVMetadataItem;
