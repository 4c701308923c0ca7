#pragma once

#include <optional>
#include <string>

enum class PHAssetResourceType {
    Photo = 1,
    Video = 2,
    Audio = 3,
    AlternatePhoto = 4,
    FullSizePhoto = 5,
    FullSizeVideo = 6,
    AdjustmentData = 7,
    AdjustmentBasePhoto = 8,
    PairedVideo = 9,
};

struct PHAssetResourceCreationOptions {
    std::optional<std::string> originalFilename;
    // Moves the file into the library instead of copying it.
    bool shouldMoveFile { false };
};
