#pragma once

#include <string>

namespace tavik {

// What one carousel cell shows: the name of the filter's thumbnail image in the main bundle.
struct HomeCellViewModel {
    std::string imageURL;
    bool operator==(const HomeCellViewModel&) const = default;
};

}
