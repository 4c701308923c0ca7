#pragma once

#include "Tavik/CommandLine/CommandLine.h"

namespace tavik {

// `tavik export`: the Share screen's export without a window.
Command exportCommand();

}
