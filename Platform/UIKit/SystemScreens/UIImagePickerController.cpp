/*
 * Builds a movie picker as a navigation stack holding one grid screen. reload finds the Videos
 * folder from user-dirs.dirs, or else ~/Videos, and lists its movie files newest first. It then
 * installs a MovieGridViewController whose tap and Cancel callbacks reach pickMovie and cancel
 * through weak pointers. Those two pass the outcome to the weakly held delegate, whose default
 * methods only dismiss the picker; with no delegate they dismiss it themselves. viewDidLoad builds
 * the grid once, and viewWillAppear rebuilds it on every later showing. Every source type is
 * accepted except the camera.
 */
#include "UIKit/SystemScreens/UIImagePickerController.h"

#include "Foundation/Print.h"
#include "UIKit/SystemScreens/MovieGridViewController.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

// Falls back to the root folder when HOME is unset or empty, so the result is never an empty path.
std::filesystem::path home()
{
    const char* value = std::getenv("HOME");
    return value && value[0] ? std::filesystem::path(value) : std::filesystem::path("/");
}

// The value of XDG_VIDEOS_DIR in user-dirs.dirs: "$HOME/…" or an absolute path, in quotes.
std::optional<std::filesystem::path> configuredVideosFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME is used only when it is an absolute path, as the XDG base directory rules
    // ask; otherwise ~/.config is used.
    std::filesystem::path folder = config && config[0] == '/' ? std::filesystem::path(config) : home() / ".config";
    // A missing or unreadable file yields no lines, so the loop never runs and the function
    // returns nullopt.
    std::ifstream file(folder / "user-dirs.dirs");
    std::string line;
    while (std::getline(file, line)) {
        const std::string key = "XDG_VIDEOS_DIR=";
        // Leading blanks are skipped, and comments and other keys are passed over.
        auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value = line.substr(start + key.size());
        // Only the first XDG_VIDEOS_DIR line counts: a value not in double quotes ends the search
        // with nullopt rather than trying later lines.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            return std::nullopt;
        value = value.substr(1, value.size() - 2);
        // "$HOME/Movies" becomes "/Movies" after dropping five characters, then "Movies" through
        // relative_path, so home() / "Movies" results; a leading slash would otherwise make the /
        // operator replace home.
        if (value.rfind("$HOME", 0) == 0)
            return home() / std::filesystem::path(value.substr(5)).relative_path();
        // Absolute values are taken as written; a relative value or empty quotes give nullopt.
        if (!value.empty() && value[0] == '/')
            return std::filesystem::path(value);
        return std::nullopt;
    }
    return std::nullopt;
}

// Matches the extension without regard to case: "Clip.MP4" lowers to ".mp4" and matches. A name
// with no extension gives "" and is rejected.
bool isMovie(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // The unsigned char parameter keeps bytes of UTF-8 names from reaching tolower as negative
    // values.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::vector<std::string> movies { ".mp4", ".mov", ".m4v", ".mkv", ".webm", ".avi" };
    return std::find(movies.begin(), movies.end(), extension) != movies.end();
}

}

// The default ignores the info and only dismisses; an override that still wants the picker gone
// must dismiss it itself.
void UIImagePickerControllerDelegate::imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker,
    const UIImagePickerInfo&)
{
    picker.dismiss(true);
}

void UIImagePickerControllerDelegate::imagePickerControllerDidCancel(UIImagePickerController& picker)
{
    picker.dismiss(true);
}

std::shared_ptr<UIImagePickerController> UIImagePickerController::make()
{
    return std::make_shared<UIImagePickerController>();
}

UIImagePickerController::UIImagePickerController()
{
    setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
}

// Only the camera is reported unavailable; the photo library and the saved album both map to the
// same Videos folder.
bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType type)
{
    return type != UIImagePickerControllerSourceType::camera;
}

std::vector<std::string> UIImagePickerController::availableMediaTypesForSourceType(UIImagePickerControllerSourceType type)
{
    if (!isSourceTypeAvailable(type))
        return {};
    return { kUTTypeMovie, kUTTypeVideo };
}

std::filesystem::path UIImagePickerController::videosFolder()
{
    if (auto configured = configuredVideosFolder())
        return *configured;
    return home() / "Videos";
}

// The error_code overloads keep filesystem failures from throwing. An unreadable folder gives an
// empty list, and iteration stops at the first error.
std::vector<std::filesystem::path> UIImagePickerController::moviesInFolder(const std::filesystem::path& folder)
{
    struct Movie {
        std::filesystem::path path;
        std::filesystem::file_time_type modified;
    };
    std::vector<Movie> movies;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error)) {
        std::error_code entryError;
        // An entry whose type cannot be read counts as not a regular file and is skipped.
        if (!it->is_regular_file(entryError) || !isMovie(it->path()))
            continue;
        // When the time cannot be read, the error_code overload returns file_time_type::min(), so
        // such files sort last.
        movies.push_back({ it->path(), it->last_write_time(entryError) });
    }
    // Sorts newest first; files with equal times sort by file name, so "a.mp4" comes before
    // "b.mp4".
    std::sort(movies.begin(), movies.end(), [](const Movie& a, const Movie& b) {
        if (a.modified != b.modified)
            return a.modified > b.modified;
        return a.path.filename() < b.path.filename();
    });
    std::vector<std::filesystem::path> paths;
    for (auto& movie : movies)
        paths.push_back(movie.path);
    return paths;
}

void UIImagePickerController::setSourceType(UIImagePickerControllerSourceType type)
{
    // A refused type leaves m_sourceType unchanged.
    if (!isSourceTypeAvailable(type)) {
        print("UIImagePickerController: the source type is not available; it stays as it was.");
        return;
    }
    m_sourceType = type;
}

void UIImagePickerController::setMediaTypes(std::vector<std::string> types)
{
    m_mediaTypes = std::move(types);
}

void UIImagePickerController::setDelegate(const std::shared_ptr<UIImagePickerControllerDelegate>& delegate)
{
    // Kept weakly for the pick and cancel callbacks, and also handed to the navigation controller
    // as its delegate.
    m_pickerDelegate = delegate;
    UINavigationController::setDelegate(delegate);
}

bool UIImagePickerController::showsMovies() const
{
    // True when any requested type is movie or video. The default list holds only the image type,
    // so the grid then shows no movies and a message instead.
    return std::any_of(m_mediaTypes.begin(), m_mediaTypes.end(), [](auto& type) { return type == kUTTypeMovie || type == kUTTypeVideo; });
}

std::vector<std::filesystem::path> UIImagePickerController::shownMovies() const
{
    // Empty whenever the top controller is not the movie grid.
    if (auto grid = std::dynamic_pointer_cast<MovieGridViewController>(topViewController()))
        return grid->movies();
    return {};
}

void UIImagePickerController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    // The first grid is built here; viewWillAppear rebuilds it only from the second showing on.
    reload();
}

void UIImagePickerController::viewWillAppear(bool animated)
{
    // A picker shown again (the screens keep one) shows the folder as it is now.
    if (m_shownOnce)
        reload();
    m_shownOnce = true;
    UINavigationController::viewWillAppear(animated);
}

void UIImagePickerController::reload()
{
    // The folder is scanned on the calling thread each time the grid is rebuilt.
    auto folder = videosFolder();
    auto movies = showsMovies() ? moviesInFolder(folder) : std::vector<std::filesystem::path> {};
    // The callbacks capture a weak pointer, because picker → grid → callback → picker through
    // shared pointers would keep the picker alive forever.
    std::weak_ptr<UIImagePickerController> weakSelf = self<UIImagePickerController>();
    auto grid = std::make_shared<MovieGridViewController>(movies,
        showsMovies() ? "No videos in " + folder.string() : std::string("Only videos can be picked here."),
        [weakSelf](const std::filesystem::path& movie) {
            if (auto self = weakSelf.lock())
                self->pickMovie(movie);
        });
    grid->setTitle("Videos");
    grid->navigationItem()->setRightBarButtonItem(UIBarButtonItem::make(UIBarButtonSystemItem::cancel, [weakSelf](UIBarButtonItem&) {
        if (auto self = weakSelf.lock())
            self->cancel();
    }));
    // Replaces the whole stack without animation, dropping any previous grid.
    setViewControllers({ grid }, false);
}

void UIImagePickerController::pickMovie(const std::filesystem::path& movie)
{
    // A tap during the dismissal animation is not a second pick.
    if (isBeingPresented() || isBeingDismissed())
        return;
    // The type recorded is always kUTTypeMovie, even when only kUTTypeVideo was requested.
    UIImagePickerInfo info {
        { UIImagePickerControllerMediaURL, NSURL::fileURLWithPath(movie.string()) },
        { UIImagePickerControllerMediaType, kUTTypeMovie },
    };
    // An expired delegate locks to null, and the picker then dismisses itself.
    if (auto delegate = this->delegate())
        delegate->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
    else
        dismiss(true);
}

void UIImagePickerController::cancel()
{
    // A tap during the dismissal animation is not a second pick.
    if (isBeingPresented() || isBeingDismissed())
        return;
    // Follows the same rule as pickMovie: the delegate decides, otherwise the picker dismisses
    // itself.
    if (auto delegate = this->delegate())
        delegate->imagePickerControllerDidCancel(*this);
    else
        dismiss(true);
}
