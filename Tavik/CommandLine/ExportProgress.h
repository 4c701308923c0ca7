#pragma once

#include <cstddef>
#include <string>

namespace tavik {

struct ExportProgress {
    std::size_t framesDone { 0 };
    // 0 when the length of the video is not known.
    std::size_t framesTotal { 0 };
    double elapsedSeconds { 0 };

    double framesPerSecond() const;
    // Negative while there is nothing to estimate from.
    double secondsLeft() const;
};

// "[#########-----------]  45/90 frames  30.1 fps  0:02 left", for a terminal line redrawn in place.
std::string progressBar(const ExportProgress& progress, std::size_t barWidth = 30);
// "45/90 frames, 30.1 fps, 0:02 left", for logs.
std::string progressLine(const ExportProgress& progress);

}
