#pragma once

#include "UIKit/NSAttributedString.h"

#include <optional>

namespace quillhammer {

// The value under `key` at the first character, when it is a T; none for an empty string.
template<typename T>
std::optional<T> attributeValue(const NSAttributedString& string, const std::string& key)
{
    if (string.length() == 0)
        return std::nullopt;
    auto attributes = string.attributesAt(0);
    auto found = attributes.find(key);
    if (found == attributes.end())
        return std::nullopt;
    if (const T* value = std::get_if<T>(&found->second))
        return *value;
    return std::nullopt;
}

// A copy with (key, value) over the whole length; `string` is unchanged.
NSMutableAttributedString withAttributeComponent(const NSAttributedString& string, const std::string& key, NSAttributeValue value);

// Links the first occurrence of `text` to `link`; false, with nothing changed, when it does not occur.
bool setlink(NSMutableAttributedString& string, const std::string& text, const std::string& link);

}
