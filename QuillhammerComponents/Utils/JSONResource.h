#pragma once

#include "Foundation/NSBundle.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/PropertyListCoding.h"

#include <memory>
#include <optional>
#include <string>

namespace quillhammer {

// Reads "<filename>.json" from `bundle` as T (a model of the coding pattern in
// Foundation/PropertyListCoding.h, or a vector, map or plain value). None when the file is
// missing, unreadable, no JSON, or of another shape.
template<typename T>
std::optional<T> json(const std::string& filename, const std::shared_ptr<NSBundle>& bundle)
{
    if (!bundle)
        return std::nullopt;
    auto url = bundle->URLForResource(filename, "json");
    if (!url)
        return std::nullopt;
    auto bytes = NSFileManager::defaultManager()->contentsAtURL(*url);
    if (!bytes)
        return std::nullopt;
    auto document = Value::fromJSON(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!document)
        return std::nullopt;
    return Coding::fromValue<T>(*document);
}

}
