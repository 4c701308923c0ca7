#pragma once

#include "Foundation/NSURL.h"
#include "Photos/PHAssetResource.h"

#include <memory>
#include <vector>

// A new asset of the photo library, made of resource files. Made only inside a change block of
// PHPhotoLibrary::performChanges(); the library saves it when the block has run.
class PHAssetCreationRequest {
public:
    struct Resource {
        PHAssetResourceType type;
        NSURL fileURL;
        PHAssetResourceCreationOptions options;
    };

    // Null outside a change block.
    static std::shared_ptr<PHAssetCreationRequest> creationRequestForAsset();

    void addResourceWithType(PHAssetResourceType type, const NSURL& fileURL, PHAssetResourceCreationOptions options = {});
    const std::vector<Resource>& resources() const { return m_resources; }

private:
    std::vector<Resource> m_resources;
};
