#pragma once

#include <optional>
#include <string>

// One name=value pair of a URL's query, decoded. An item without value is written as its bare name.
struct NSURLQueryItem {
    std::string name;
    std::optional<std::string> value;

    bool operator==(const NSURLQueryItem&) const = default;
};
