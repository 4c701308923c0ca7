/*
 * Looks up localised text in the main bundle and then in a fallback bundle, and fills localised
 * formats through formatString.
 */
#include "QuillhammerComponents/Utils/Localize.h"

#include "QuillhammerComponents/Utils/FormatString.h"

#include "Foundation/NSBundle.h"

namespace quillhammer {

namespace {

std::optional<std::string> lookUp(const std::shared_ptr<NSBundle>& bundle, const std::string& key)
{
    if (!bundle)
        return std::nullopt;
    for (const char* table : {"", "Template"}) {
        auto text = bundle->localizedString(key, {}, table);
        // A result equal to the key counts as not found, so a translation identical to its key
        // falls through to the next table or bundle.
        if (text != key)
            return text;
    }
    return std::nullopt;
}

}

std::string localize(const std::string& key, const std::shared_ptr<NSBundle>& bundle)
{
    if (auto text = lookUp(NSBundle::mainBundle(), key))
        return *text;
    if (auto text = lookUp(bundle, key))
        return *text;
    return key;
}

std::string localizeFormat(const std::string& formatKey, const std::vector<Value>& arguments,
    const std::shared_ptr<NSBundle>& bundle)
{
    return formatString(localize(formatKey, bundle), arguments);
}

}
