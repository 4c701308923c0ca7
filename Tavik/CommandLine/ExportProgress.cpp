/*
 * Formats export progress for standard error: frame counts, a rate of frames per elapsed second,
 * and a time-left estimate, either as a bar or as a plain line.
 */
#include "Tavik/CommandLine/ExportProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavik {

namespace {

std::string minutesAndSeconds(double seconds)
{
    if (!(seconds >= 0))
        return "?:??";
    auto whole = static_cast<long long>(std::min(seconds, 359999.0) + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

std::string counts(const ExportProgress& progress)
{
    char text[96];
    if (progress.framesTotal)
        std::snprintf(text, sizeof text, "%zu/%zu frames", progress.framesDone, progress.framesTotal);
    else
        std::snprintf(text, sizeof text, "%zu frames", progress.framesDone);
    return text;
}

std::string rate(const ExportProgress& progress)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f fps", progress.framesPerSecond());
    return text;
}

}

double ExportProgress::framesPerSecond() const
{
    return elapsedSeconds > 0 ? static_cast<double>(framesDone) / elapsedSeconds : 0;
}

double ExportProgress::secondsLeft() const
{
    double fps = framesPerSecond();
    if (!framesTotal || fps <= 0)
        return -1;
    // A framesDone past the total counts as nothing left instead of wrapping the unsigned
    // subtraction.
    double left = static_cast<double>(framesTotal - std::min(framesDone, framesTotal));
    return left / fps;
}

std::string progressBar(const ExportProgress& progress, std::size_t barWidth)
{
    std::size_t filled = 0;
    // Example: 45 of 90 frames with a width of 30 fills 15 cells; an unknown total leaves the bar
    // empty.
    if (progress.framesTotal)
        filled = std::min(barWidth, progress.framesDone * barWidth / progress.framesTotal);
    std::string bar = "[" + std::string(filled, '#') + std::string(barWidth - filled, '-') + "]";
    return bar + "  " + counts(progress) + "  " + rate(progress) + "  " + minutesAndSeconds(progress.secondsLeft())
        + " left";
}

std::string progressLine(const ExportProgress& progress)
{
    return counts(progress) + ", " + rate(progress) + ", " + minutesAndSeconds(progress.secondsLeft()) + " left";
}

}
