#pragma once

#include "Tavik/CommandLine/CommandLine.h"

namespace tavik {

// `tavik live-photo INPUT [--save]`: the framework's Live Photo pair from a movie, optionally
// saved to the photo library folder; prints the still's path, then the movie's.
Command livePhotoCommand();

}
