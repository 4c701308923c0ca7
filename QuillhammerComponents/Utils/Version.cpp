#include "QuillhammerComponents/Utils/Version.h"

extern "C" {
const double QuillhammerComponentsVersionNumber = 1.0;
// A what(1) string: "@(#)" marks it for tools that scan binaries for version texts.
const unsigned char QuillhammerComponentsVersionString[] = "@(#)PROGRAM:QuillhammerComponents  PROJECT:Components-1\n";
}
