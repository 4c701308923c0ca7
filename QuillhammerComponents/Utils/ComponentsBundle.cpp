#include "QuillhammerComponents/Utils/ComponentsBundle.h"

#include "QuillhammerComponents/FrameworkAnchor.h"

#include "Foundation/NSBundle.h"

namespace quillhammer {

std::shared_ptr<NSBundle> componentsBundle()
{
    static const std::shared_ptr<NSBundle> bundle = NSBundle::bundleContaining(frameworkAnchor());
    return bundle;
}

}
