#pragma once

#include <string>

namespace quillhammer {

// Size classes of cached thumbnails: the class names the cache key and sets the cost.
enum class ImageSize { original, large, small };

inline std::string description(ImageSize size)
{
    switch (size) {
    case ImageSize::original:
        return "original";
    case ImageSize::large:
        return "large";
    case ImageSize::small:
        return "small";
    }
    return "original";
}

inline int cacheCost(ImageSize size)
{
    switch (size) {
    case ImageSize::original:
        return 16;
    case ImageSize::large:
        return 4;
    case ImageSize::small:
        return 1;
    }
    return 16;
}

}
