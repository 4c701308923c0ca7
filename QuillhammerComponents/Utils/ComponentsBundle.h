#pragma once

#include <memory>

class NSBundle;

namespace quillhammer {

// The framework's own resource bundle: the QuillhammerComponents.framework folder that holds the
// library. Found once, from an address inside the library.
std::shared_ptr<NSBundle> componentsBundle();

}
