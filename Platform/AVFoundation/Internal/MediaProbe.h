/*
 * Describes a file as probeMedia reads it: whether it opened, the error text if not, the overall
 * duration and one ProbedTrack per container stream in stream order, with cover art counted as
 * Other.
 */
#pragma once

#include "CoreGraphics/CGAffineTransform.h"
#include "CoreMedia/CMTimeRange.h"

#include <string>
#include <vector>

// What a movie file holds, read once from its container.
struct ProbedTrack {
    enum class Kind { Video, Audio, Other };

    int streamIndex { -1 };
    Kind kind { Kind::Other };
    int width { 0 };
    int height { 0 };
    CGAffineTransform transform {};
    CMTimeRange timeRange { kCMTimeZero, kCMTimeZero };
    float nominalFrameRate { 0 };
    bool decodable { false };
};

struct MediaProbe {
    bool opened { false };
    std::string error;
    std::vector<ProbedTrack> tracks;
    CMTime duration { kCMTimeZero };
};

MediaProbe probeMedia(const std::string& path);
