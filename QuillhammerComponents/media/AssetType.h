#pragma once

#include "AVFoundation/AVAsset.h"
#include "UIKit/UIImage.h"

#include <memory>
#include <variant>

namespace quillhammer {

// What an asset view shows: a movie, a photo, or the loading indicator.
class AssetType {
public:
    struct Loading {
        bool operator==(const Loading&) const = default;
    };

    static AssetType video(std::shared_ptr<AVURLAsset> asset) { return AssetType(std::move(asset)); }
    static AssetType photo(UIImageRef image) { return AssetType(std::move(image)); }
    static AssetType loading() { return AssetType(Loading {}); }

    // Present for the matching case.
    std::shared_ptr<AVURLAsset> videoAsset() const
    {
        auto* asset = std::get_if<std::shared_ptr<AVURLAsset>>(&m_value);
        return asset ? *asset : nullptr;
    }
    UIImageRef photoImage() const
    {
        auto* image = std::get_if<UIImageRef>(&m_value);
        return image ? *image : nullptr;
    }
    bool isLoading() const { return std::holds_alternative<Loading>(m_value); }

    // Same case with the same asset or image object.
    bool operator==(const AssetType&) const = default;

private:
    explicit AssetType(std::variant<std::shared_ptr<AVURLAsset>, UIImageRef, Loading> value)
        : m_value(std::move(value))
    {
    }

    std::variant<std::shared_ptr<AVURLAsset>, UIImageRef, Loading> m_value;
};

}
