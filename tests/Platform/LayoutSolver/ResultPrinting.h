#pragma once

#include "LayoutSolver/Result.h"

#include <ostream>

namespace layout {

// Failed expectations name the result instead of dumping its bytes.
inline void PrintTo(Result result, std::ostream* stream) { *stream << describe(result); }

}
