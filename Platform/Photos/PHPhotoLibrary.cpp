/*
 * Saves the assets requested inside a change block into a folder, each as a set of files that
 * share one base name. performChanges runs the block on a process-wide serial queue with a
 * PHChangeScope installed as current, so creation requests made in the block collect in
 * scope.requests. Each request then goes through save until the first error, and the completion
 * receives the outcome on that same queue. save validates the resources, copies each one to a
 * hidden staging file, finds the first IMG_NNNN base name that is free for every extension, and
 * hard-links the staged files under it, undoing its work on failure. m_saved, guarded by m_mutex,
 * records the names that were placed.
 */
#include "Photos/PHPhotoLibrary.h"

#include "Foundation/DispatchQueue.h"
#include "Photos/LivePhotoIdentifiers.h"
#include "Photos/PHAssetCreationRequest.h"
#include "Photos/PHChangeScope.h"
#include "Photos/PHError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Base names are tried in order up to this many; a folder that full is treated as full.
constexpr int largestNumber = 99999;

// Uses HOME when it is set and non-empty, else "/", so paths built on it are never relative.
fs::path homeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::path("/");
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs; only absolute or $HOME-relative values count.
std::optional<fs::path> userDirsPictures()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when it is absolute; otherwise the file is looked for in
    // ~/.config.
    fs::path folder = config && *config == '/' ? fs::path(config) : homeFolder() / ".config";
    // A missing file leaves the stream failed, so the loop never runs and the function returns
    // nullopt.
    std::ifstream file(folder / "user-dirs.dirs");
    std::string line;
    while (std::getline(file, line)) {
        const std::string prefix = "XDG_PICTURES_DIR=\"";
        // The size check rejects a bare `XDG_PICTURES_DIR="`, whose last character is the opening
        // quote and would otherwise pass as the closing one.
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
            continue;
        // Strips the prefix and the closing quote, e.g. `XDG_PICTURES_DIR="$HOME/Pictures"` gives
        // `$HOME/Pictures`.
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.rfind("$HOME", 0) == 0) {
            std::string rest = value.substr(5);
            // For "$HOME/Pictures", rest is "/Pictures" and relative_path() gives "Pictures", so
            // the result is home/Pictures; appending the absolute "/Pictures" would replace home
            // instead.
            return rest.empty() || rest == "/" ? homeFolder() : homeFolder() / fs::path(rest).relative_path();
        }
        // Values that are neither $HOME-based nor absolute are skipped and later lines are still
        // tried; the first usable line wins.
        if (!value.empty() && value.front() == '/')
            return fs::path(value);
    }
    return std::nullopt;
}

// Video types always get ".MOV". Photo and other types take the source's extension in upper case,
// e.g. "shot.heic" gives ".HEIC", and ".JPG" when the source has no extension.
std::string extensionFor(PHAssetResourceType type, const fs::path& file)
{
    switch (type) {
    case PHAssetResourceType::Photo:
    case PHAssetResourceType::FullSizePhoto:
    case PHAssetResourceType::AlternatePhoto:
        break;
    case PHAssetResourceType::PairedVideo:
    case PHAssetResourceType::Video:
    case PHAssetResourceType::FullSizeVideo:
        return ".MOV";
    default:
        break;
    }
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension.empty() ? ".JPG" : extension;
}

// Checks only requests that contain a PairedVideo. Such a request also needs a Photo, and both
// files must yield content identifiers that are equal; if a type repeats, the last resource of
// that type is the one checked.
std::optional<NSError> checkPairing(const PHAssetCreationRequest& request)
{
    std::optional<fs::path> photo, pairedVideo;
    for (const auto& resource : request.resources()) {
        if (resource.type == PHAssetResourceType::Photo)
            photo = resource.fileURL.path();
        else if (resource.type == PHAssetResourceType::PairedVideo)
            pairedVideo = resource.fileURL.path();
    }
    if (!pairedVideo)
        return std::nullopt;
    if (!photo)
        return makePHError(PHPhotosErrorInvalidResource, "A paired video needs a photo");
    auto photoIdentifier = LivePhotoIdentifiers::ofPhoto(*photo);
    auto movieIdentifier = LivePhotoIdentifiers::ofMovie(*pairedVideo);
    if (!photoIdentifier || !movieIdentifier || *photoIdentifier != *movieIdentifier)
        return makePHError(PHPhotosErrorInvalidResource, "The photo and the paired video do not carry the same content identifier");
    return std::nullopt;
}

}

// The empty folder makes save resolve the Pictures folder afresh at every save.
std::shared_ptr<PHPhotoLibrary> PHPhotoLibrary::sharedPhotoLibrary()
{
    // Never destroyed, like its queue: changes in flight still reach it while the process exits.
    static auto* library = new std::shared_ptr<PHPhotoLibrary>(std::make_shared<PHPhotoLibrary>(fs::path()));
    return *library;
}

std::shared_ptr<PHPhotoLibrary> PHPhotoLibrary::make(fs::path folder)
{
    return std::make_shared<PHPhotoLibrary>(std::move(folder));
}

PHPhotoLibrary::PHPhotoLibrary(fs::path folder)
    : m_folder(std::move(folder))
{
}

fs::path PHPhotoLibrary::picturesFolder()
{
    return userDirsPictures().value_or(homeFolder() / "Pictures");
}

void PHPhotoLibrary::performChanges(ChangeBlock changes, Completion completion)
{
    // Never destroyed: destroying it at exit would wait for its jobs (SerialExecutor.h).
    static auto* queue = new std::shared_ptr<DispatchQueue>(DispatchQueue::make("PHPhotoLibrary.changes"));
    // Requires the library to be owned by a shared_ptr, as make and sharedPhotoLibrary ensure; the
    // capture keeps it alive until the job has run.
    auto self = shared_from_this();
    (*queue)->async([self, changes = std::move(changes), completion = std::move(completion)] {
        PHChangeScope scope;
        // The scope is current only while the block runs, so creation requests made inside it
        // register there; it is cleared before any saving starts.
        PHChangeScope::current() = &scope;
        if (changes)
            changes();
        PHChangeScope::current() = nullptr;
        std::optional<NSError> error;
        // A null block, or one that requests nothing, fails with PHPhotosErrorInvalid.
        if (scope.requests.empty())
            error = makePHError(PHPhotosErrorInvalid, "The change requested nothing");
        // Saving stops at the first error; requests already saved stay saved, and success is
        // reported only when every request saved.
        for (const auto& request : scope.requests) {
            if (!error)
                error = self->save(*request);
        }
        if (completion)
            completion(!error, error);
    });
}

std::vector<std::vector<fs::path>> PHPhotoLibrary::savedAssets() const
{
    std::lock_guard lock(m_mutex);
    return m_saved;
}

std::optional<NSError> PHPhotoLibrary::save(const PHAssetCreationRequest& request)
{
    if (request.resources().empty())
        return makePHError(PHPhotosErrorInvalidResource, "An asset needs at least one resource");
    for (const auto& resource : request.resources()) {
        std::error_code code;
        if (!resource.fileURL.isFileURL() || !fs::is_regular_file(resource.fileURL.path(), code))
            return makePHError(PHPhotosErrorInvalidResource, "No file at " + resource.fileURL.absoluteString());
    }
    if (auto error = checkPairing(request))
        return error;

    // An empty m_folder means the Pictures folder as the XDG settings stand at this moment.
    fs::path folder = m_folder.empty() ? picturesFolder() : m_folder;
    std::error_code code;
    // The error from create_directories is ignored; is_directory alone decides whether the folder
    // can be used.
    fs::create_directories(folder, code);
    if (!fs::is_directory(folder, code))
        return makePHError(PHPhotosErrorNotEnoughSpace, "Cannot make the photo library folder " + folder.string());

    // Every file is first copied in under a hidden name; only then do they take their names.
    std::vector<fs::path> staged, extensions;
    // Removes the staged copies and ignores any removal errors; every failure path below calls it.
    auto unstage = [&] {
        for (const fs::path& file : staged)
            fs::remove(file, code);
    };
    for (std::size_t i = 0; i < request.resources().size(); ++i) {
        const auto& resource = request.resources()[i];
        fs::path source = resource.fileURL.path();
        // The staging name is made of the process id and the resource index, e.g.
        // ".incoming-4242-0", and overwrite_existing replaces a leftover with the same name.
        // Staging inside the target folder keeps the later link() on the same filesystem.
        fs::path target = folder / (".incoming-" + std::to_string(::getpid()) + "-" + std::to_string(i));
        std::error_code copyError;
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, copyError);
        if (copyError) {
            unstage();
            return makePHError(PHPhotosErrorNotEnoughSpace, "Cannot copy " + source.string() + ": " + copyError.message());
        }
        staged.push_back(target);
        extensions.push_back(extensionFor(resource.type, source));
    }

    // m_mutex guards m_saved against savedAssets called from other threads; it is held through the
    // whole name search.
    std::lock_guard lock(m_mutex);
    for (int number = 1; number <= largestNumber; ++number) {
        char base[16];
        // %04d pads to four digits: 1 gives "IMG_0001" and 12345 gives "IMG_12345"; 16 bytes hold
        // the longest, "IMG_99999", plus its terminator.
        std::snprintf(base, sizeof base, "IMG_%04d", number);
        std::vector<fs::path> names;
        bool free = true;
        for (const fs::path& extension : extensions) {
            names.push_back(folder / (base + extension.string()));
            // symlink_status makes a dangling symlink count as taken too; a number is tried only
            // if the name is free for every extension.
            free = free && !fs::exists(fs::symlink_status(names.back(), code));
        }
        if (!free)
            continue;
        // link() refuses an existing name, so a file another program put there meanwhile is kept.
        std::vector<fs::path> placed;
        bool allPlaced = true;
        for (std::size_t i = 0; i < staged.size(); ++i) {
            // The staged file stays where it is, and unstage removes it once every name holds the
            // data.
            if (::link(staged[i].c_str(), names[i].c_str()) != 0) {
                // Any error other than an existing name aborts the save: the links made for this
                // number and all staged files are removed.
                if (errno != EEXIST) {
                    for (const fs::path& file : placed)
                        fs::remove(file, code);
                    unstage();
                    return makePHError(PHPhotosErrorNotEnoughSpace, "Cannot name the files in " + folder.string());
                }
                // EEXIST means another writer took the name after the check; this number's links
                // are undone and the next number is tried.
                allPlaced = false;
                break;
            }
            placed.push_back(names[i]);
        }
        if (!allPlaced) {
            for (const fs::path& file : placed)
                fs::remove(file, code);
            continue;
        }
        // Removing the staging names leaves the data reachable through the final hard links.
        unstage();
        m_saved.push_back(names);
        // Sources marked shouldMoveFile are deleted only after every file has been placed, so any
        // failure leaves the caller's files untouched.
        for (const auto& resource : request.resources()) {
            if (resource.options.shouldMoveFile)
                fs::remove(resource.fileURL.path(), code);
        }
        return std::nullopt;
    }
    // Every number from 1 to largestNumber was taken.
    unstage();
    return makePHError(PHPhotosErrorNotEnoughSpace, "No free name left in " + folder.string());
}
