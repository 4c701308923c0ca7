/*
 * Prints the message on standard error, then aborts.
 */
#include "QuillhammerComponents/Utils/FatalError.h"

#include <cstdio>
#include <cstdlib>

namespace quillhammer {

void fatalError(std::string_view message)
{
    // Explicit length: a string_view need not be null-terminated.
    std::fprintf(stderr, "Fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}
