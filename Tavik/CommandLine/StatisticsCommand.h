#pragma once

#include "Tavik/CommandLine/CommandLine.h"

namespace tavik {

// `tavik statistics`: the Detail screen of one photo, in the window or as a PNG.
Command statisticsCommand();

}
