#include "QuillhammerComponents/Utils/ComponentsBundle.h"

#include "QuillhammerComponents/FrameworkAnchor.h"

#include "Foundation/NSBundle.h"

namespace quillhammer {

std::shared_ptr<NSBundle> componentsBundle()
{
    // Never destroyed: images load from it on other threads while the process exits.
    static const auto* bundle = new std::shared_ptr<NSBundle>(NSBundle::bundleContaining(frameworkAnchor()));
    return *bundle;
}

}
