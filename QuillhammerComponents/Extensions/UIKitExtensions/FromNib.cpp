/*
 * Helpers behind the fromNib template. plainTypeName turns a type's runtime name into the bare
 * class name that serves as the interface file name. loadFirstNibView loads that file from the
 * main bundle and returns its first top-level view, stopping the program at each failure.
 */
#include "QuillhammerComponents/Extensions/UIKitExtensions/FromNib.h"

#include "QuillhammerComponents/Utils/FatalError.h"

#include "UIKit/InterfaceFiles/UINib.h"

#include <cxxabi.h>
#include <cstdlib>

namespace quillhammer {

std::string plainTypeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // When demangling fails the raw runtime name is kept. std::free releases the buffer the ABI
    // call allocated and also accepts the null it gives on failure.
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    auto colons = name.rfind("::");
    // Only the part after the last "::" stays: "quillhammer::ProfileCard" becomes "ProfileCard".
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::shared_ptr<UIView> loadFirstNibView(const std::string& name)
{
    auto nib = UINib::make(name);
    if (!nib)
        fatalError("fromNib: the main bundle has no interface file " + name);
    std::string error;
    // A failed load leaves its message in error, which goes into the fatal report.
    auto contents = nib->instantiate(nullptr, &error);
    if (!contents)
        fatalError("fromNib: " + name + " does not load: " + error);
    if (contents->topLevelObjects.empty())
        fatalError("fromNib: " + name + " has no views");
    return contents->topLevelObjects.front();
}

}
