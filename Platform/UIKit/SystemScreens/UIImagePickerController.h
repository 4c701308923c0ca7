#pragma once

#include "Foundation/NSURL.h"
#include "UIKit/Navigation/UINavigationController.h"

#include <any>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UIImagePickerController;

enum class UIImagePickerControllerSourceType { photoLibrary, camera, savedPhotosAlbum };

inline const std::string kUTTypeMovie = "public.movie";
inline const std::string kUTTypeVideo = "public.video";
inline const std::string kUTTypeImage = "public.image";
// Keys of the info a pick hands the delegate: the movie's file URL (an NSURL) and its type.
inline const std::string UIImagePickerControllerMediaURL = "UIImagePickerControllerMediaURL";
inline const std::string UIImagePickerControllerMediaType = "UIImagePickerControllerMediaType";

using UIImagePickerInfo = std::map<std::string, std::any>;

// Held weakly. Without a delegate (or with these defaults) the picker dismisses itself.
class UIImagePickerControllerDelegate : public UINavigationControllerDelegate {
public:
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker, const UIImagePickerInfo& info);
    virtual void imagePickerControllerDidCancel(UIImagePickerController& picker);
};

// Picks a movie from the user's videos: the Videos folder of the desktop's user folders
// (XDG_VIDEOS_DIR in user-dirs.dirs), else ~/Videos. A grid of thumbnails, newest first, made off
// the main thread; tapping one picks it, Cancel cancels. There is no camera on this platform.
class UIImagePickerController : public UINavigationController {
public:
    static std::shared_ptr<UIImagePickerController> make();
    UIImagePickerController();

    static bool isSourceTypeAvailable(UIImagePickerControllerSourceType type);
    static std::vector<std::string> availableMediaTypesForSourceType(UIImagePickerControllerSourceType type);
    // Where the library is: the user's Videos folder.
    static std::filesystem::path videosFolder();
    // The movies of a folder, newest first (then by name).
    static std::vector<std::filesystem::path> moviesInFolder(const std::filesystem::path& folder);

    UIImagePickerControllerSourceType sourceType() const { return m_sourceType; }
    // A source that is not available is refused with a log line.
    void setSourceType(UIImagePickerControllerSourceType type);
    const std::vector<std::string>& mediaTypes() const { return m_mediaTypes; }
    void setMediaTypes(std::vector<std::string> types);

    std::shared_ptr<UIImagePickerControllerDelegate> delegate() const { return m_pickerDelegate.lock(); }
    // Also the navigation delegate, as on the platform.
    void setDelegate(const std::shared_ptr<UIImagePickerControllerDelegate>& delegate);

    // The movies on show, in grid order, and what tapping one does.
    std::vector<std::filesystem::path> shownMovies() const;
    void pickMovie(const std::filesystem::path& movie);
    void cancel();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    bool showsMovies() const;
    void reload();

    UIImagePickerControllerSourceType m_sourceType { UIImagePickerControllerSourceType::photoLibrary };
    std::vector<std::string> m_mediaTypes { kUTTypeImage };
    std::weak_ptr<UIImagePickerControllerDelegate> m_pickerDelegate;
    bool m_shownOnce { false };
};

using UIImagePickerControllerRef = std::shared_ptr<UIImagePickerController>;
