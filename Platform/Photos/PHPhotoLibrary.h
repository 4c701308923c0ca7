#pragma once

#include "Foundation/NSError.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class PHAssetCreationRequest;

// The photo library is a folder: the user's Pictures folder (XDG_PICTURES_DIR of the XDG user
// folders, else ~/Pictures). An asset's files go in under one base name ("IMG_0001.JPG" with
// "IMG_0001.MOV"), all of them or none.
class PHPhotoLibrary : public std::enable_shared_from_this<PHPhotoLibrary> {
public:
    using ChangeBlock = std::function<void()>;
    using Completion = std::function<void(bool success, std::optional<NSError> error)>;

    static std::shared_ptr<PHPhotoLibrary> sharedPhotoLibrary();
    // A library in another folder (tests, other hosts).
    static std::shared_ptr<PHPhotoLibrary> make(std::filesystem::path folder);

    explicit PHPhotoLibrary(std::filesystem::path folder);

    // The folder as the XDG settings are at the call.
    static std::filesystem::path picturesFolder();
    const std::filesystem::path& folder() const { return m_folder; }

    // Runs `changes` on the library's queue, then saves the assets requested in it; calls
    // `completion` there. Changes are applied one at a time, in order. A live photo (a photo
    // with a paired video) is refused unless both carry the same content identifier.
    void performChanges(ChangeBlock changes, Completion completion);

    // The files of the assets saved so far by this library object, in saving order.
    std::vector<std::vector<std::filesystem::path>> savedAssets() const;

private:
    std::optional<NSError> save(const PHAssetCreationRequest& request);

    std::filesystem::path m_folder;
    mutable std::mutex m_mutex;
    std::vector<std::vector<std::filesystem::path>> m_saved;
};
