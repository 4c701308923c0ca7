#pragma once

#include "Tavik/CommandLine/CommandLine.h"

namespace tavik {

// `tavik screenshot (home|share)`: a screen of the application rendered headless to a PNG once
// it has drawn real frames.
Command screenshotCommand();

}
