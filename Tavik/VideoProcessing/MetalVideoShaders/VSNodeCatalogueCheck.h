#pragma once

#include "Foundation/Value.h"

#include <string>
#include <vector>

namespace tavik {

// How a node catalogue differs from the nodes the program declares (the kernels of the default
// library, the performance shaders and the stack controls): one line per difference, none when
// they agree. A catalogue that differs gives kernels other settings than they expect, silently.
std::vector<std::string> nodeCatalogueMismatches(const Value::Dictionary& catalogue);

}
