#pragma once

#include "Foundation/NSURL.h"

#include <optional>
#include <string>
#include <variant>

namespace quillhammer {

// Where a movie comes from: a movie file ("mp4") of the application bundle, or any URL.
class AssetSource {
public:
    static AssetSource bundle(std::string name) { return AssetSource(Bundle { std::move(name) }); }
    static AssetSource remote(NSURL url) { return AssetSource(std::move(url)); }

    // None for a bundle name without such a resource.
    std::optional<NSURL> url() const;

private:
    struct Bundle {
        std::string name;
    };
    explicit AssetSource(std::variant<Bundle, NSURL> value)
        : m_value(std::move(value))
    {
    }

    std::variant<Bundle, NSURL> m_value;
};

}
