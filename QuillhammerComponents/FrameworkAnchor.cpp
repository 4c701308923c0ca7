/*
 * Hands out the address of a static byte that lives inside this library.
 */
#include "QuillhammerComponents/FrameworkAnchor.h"

namespace quillhammer {

const void* frameworkAnchor()
{
    static const char anchor = 0;
    return &anchor;
}

}
