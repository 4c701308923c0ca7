#pragma once

#include <string_view>

namespace quillhammer {

// A programming error the framework cannot go on from: says why on standard error and stops.
[[noreturn]] void fatalError(std::string_view message);

}
