#pragma once

#include "Foundation/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillhammer {

// Fills a printf-style format with values, as the platform's string formatting does: %@ for any
// value's text form, %d %i %u %x %X %o %c with optional l/ll/z/h length, %f %e %g %F %E %G, %s,
// %%, flags, width, precision and positions ("%2$@"). A value of another kind is converted;
// a missing argument or an unknown conversion is left out rather than read from nowhere.
std::string formatString(std::string_view format, const std::vector<Value>& arguments);

}
