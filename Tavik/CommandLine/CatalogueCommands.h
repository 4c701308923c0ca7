#pragma once

#include "Tavik/CommandLine/CommandLine.h"

namespace tavik {

// `tavik filters`: the filter catalogue as a table.
Command filtersCommand();
// `tavik render`: one frame through a filter or a script file, or through every filter at once.
Command renderCommand();

}
