#include "UIKit/Application/DisplayRefreshRate.h"

#include "QuartzCore/CADisplayLink.h"

namespace {

// No display refreshes slower than film or faster than this.
constexpr int slowestRate = 24;
constexpr int fastestRate = 1000;

}

double displayRefreshRateFromReport(int reportedHertz)
{
    if (reportedHertz < slowestRate || reportedHertz > fastestRate)
        return CADisplayLink::displayFramesPerSecond;
    return reportedHertz;
}
