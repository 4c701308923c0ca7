#pragma once

#include "Foundation/Value.h"
#include "UIKit/Lists/UICollectionViewCell.h"
#include "UIKit/UIImageView.h"

#include <optional>
#include <string>

namespace tavik {

// One photo of the grid: its image, aspect-filled and clipped, loaded from `imageURL`.
// Main thread only.
class DetailCell final : public UICollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "DetailCell";

    explicit DetailCell(const CGRect& frame = {});

    const UIImageViewRef& imageView() const { return m_imageView; }

    const std::optional<std::string>& imageURL() const { return m_imageURL; }
    // A present address starts loading its image (from the shared image data cache when it is
    // there); none does nothing. Bytes that arrive for an address the cell no longer shows are
    // dropped, and a new address clears the old image at once.
    void setImageURL(std::optional<std::string> url);
    // Whether the image of the current address is still on its way.
    bool isLoadingImage() const { return m_loading; }

private:
    void imageDataDidArrive(const std::string& url, const std::optional<Value::Data>& data);

    UIImageViewRef m_imageView;
    std::optional<std::string> m_imageURL;
    bool m_loading { false };
};

}
