#pragma once

namespace quillhammer {

// An address inside libQuillhammerComponents.so: the framework's bundle is the folder of the
// library that holds it.
const void* frameworkAnchor();

}
