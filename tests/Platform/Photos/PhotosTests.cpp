/*
 * Tests saving assets into a photo library folder and building live photos from a still and a
 * movie that share a content identifier. Before each test the fixture writes into a fresh
 * temporary folder a JPEG still tagged PAIR-A and two movies tagged PAIR-A and PAIR-B, so that
 * matching and mismatched pairs are both at hand. The save helper blocks on a promise until the
 * asynchronous change block reports back. namesIn lists the library folder in sorted order, so
 * each case can compare the whole folder against an expected list. The movies are made by running
 * ffmpeg, which must be on the PATH.
 */
#include "ImageIO/CGImageDestination.h"
#include "ImageIO/CGImageProperties.h"
#include "Photos/PHAssetCreationRequest.h"
#include "Photos/PHLivePhoto.h"
#include "Photos/PHPhotoLibrary.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>

namespace fs = std::filesystem;

namespace {

// Writes an 8×6 JPEG whose maker dictionary carries the identifier under key "17". Because the
// ASSERT is inside a void helper, a failed finalize returns from this helper only, and the calling
// test goes on.
void writeStill(const fs::path& path, const std::string& identifier)
{
    auto destination = CGImageDestinationCreateWithURL(NSURL::fileURLWithPath(path.string()), kUTTypeJPEG, 1);
    CGImageDestinationAddImage(destination, CGImage::make(8, 6),
        Value::dictionary({ { kCGImagePropertyMakerAppleDictionary, Value::dictionary({ { "17", identifier } }) } }));
    ASSERT_TRUE(CGImageDestinationFinalize(destination));
}

// A movie with a content identifier, written by the ffmpeg command.
void writeMovie(const fs::path& path, const std::string& identifier)
{
    // Makes 0.2 s of a generated 64×48 test pattern at 30 fps and encodes it as H.264;
    // use_metadata_tags lets ffmpeg write the custom QuickTime key. -nostdin stops ffmpeg from
    // reading the test's input, and -y overwrites an existing file.
    std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=30 -t 0.2 -c:v libx264 "
                          "-metadata com.apple.quicktime.content.identifier="
        + identifier + " -movflags use_metadata_tags '" + path.string() + "'";
    // std::system returns 0 only when the shell command succeeds, so a missing ffmpeg fails here.
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// What the completion handler reported for one save.
struct Saved {
    bool success;
    std::optional<NSError> error;
};

// Turns the callback-based performChanges into a blocking call. The lambdas capture done and
// resources by reference, which works because get() waits for the completion handler. If that
// handler never ran, this call would block forever.
Saved save(PHPhotoLibrary& library, std::vector<std::pair<PHAssetResourceType, fs::path>> resources)
{
    std::promise<Saved> done;
    library.performChanges(
        [&] {
            auto request = PHAssetCreationRequest::creationRequestForAsset();
            for (const auto& [type, path] : resources)
                request->addResourceWithType(type, NSURL::fileURLWithPath(path.string()));
        },
        [&](bool success, std::optional<NSError> error) { done.set_value({ success, error }); });
    return done.get_future().get();
}

// Sorted because directory_iterator gives no fixed order.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PhotosTest : public testing::Test {
protected:
    void SetUp() override
    {
        writeStill(m_folder.path() / "a.jpg", "PAIR-A");
        writeMovie(m_folder.path() / "a.mov", "PAIR-A");
        writeMovie(m_folder.path() / "b.mov", "PAIR-B");
    }
    fs::path file(const char* name) const { return m_folder.path() / name; }

    TemporaryDirectory m_folder;
};

}

// The cases run in order against one library, so each expected list keeps the files saved by
// earlier cases. After the three rejected cases the next pair still gets IMG_0002, so a failed
// save leaves no file behind and uses up no number.
TEST_F(PhotosTest, ALivePhotoIsSavedWholeUnderOneBaseNameOrNotAtAll)
{
    fs::path pictures = m_folder.path() / "Pictures";
    auto library = PHPhotoLibrary::make(pictures);
    EXPECT_FALSE(PHAssetCreationRequest::creationRequestForAsset()) << "outside a change block";

    struct Case {
        std::string name;
        std::vector<std::pair<PHAssetResourceType, fs::path>> resources;
        bool saved;
        std::vector<std::string> filesAfter;
    };
    using T = PHAssetResourceType;
    const Case cases[] = {
        { "a pair", { { T::PairedVideo, file("a.mov") }, { T::Photo, file("a.jpg") } }, true, { "IMG_0001.JPG", "IMG_0001.MOV" } },
        { "identifiers that differ", { { T::PairedVideo, file("b.mov") }, { T::Photo, file("a.jpg") } }, false,
            { "IMG_0001.JPG", "IMG_0001.MOV" } },
        { "a paired video alone", { { T::PairedVideo, file("a.mov") } }, false, { "IMG_0001.JPG", "IMG_0001.MOV" } },
        { "a missing file", { { T::PairedVideo, file("gone.mov") }, { T::Photo, file("a.jpg") } }, false,
            { "IMG_0001.JPG", "IMG_0001.MOV" } },
        { "the same pair again", { { T::PairedVideo, file("a.mov") }, { T::Photo, file("a.jpg") } }, true,
            { "IMG_0001.JPG", "IMG_0001.MOV", "IMG_0002.JPG", "IMG_0002.MOV" } },
        { "a photo", { { T::Photo, file("a.jpg") } }, true,
            { "IMG_0001.JPG", "IMG_0001.MOV", "IMG_0002.JPG", "IMG_0002.MOV", "IMG_0003.JPG" } },
    };
    for (const Case& c : cases) {
        Saved saved = save(*library, c.resources);
        // Appends the library's error text, when there is one, to make a failure readable.
        EXPECT_EQ(saved.success, c.saved) << c.name << (saved.error ? ": " + saved.error->localizedDescription() : "");
        // An error must come back exactly when the save fails.
        EXPECT_EQ(saved.error.has_value(), !c.saved) << c.name;
        EXPECT_EQ(namesIn(pictures), c.filesAfter) << c.name;
    }
    // A name taken by another program moves the next asset on, and nothing is overwritten.
    std::ofstream(pictures / "IMG_0004.MOV") << "someone else's";
    EXPECT_TRUE(save(*library, { { T::PairedVideo, file("a.mov") }, { T::Photo, file("a.jpg") } }).success);
    EXPECT_TRUE(fs::exists(pictures / "IMG_0005.JPG"));
    EXPECT_FALSE(fs::exists(pictures / "IMG_0004.JPG"));
    // 14 is the length of the text written above, so the foreign file was left untouched.
    EXPECT_EQ(fs::file_size(pictures / "IMG_0004.MOV"), 14u);
}

// Each case rewrites user-dirs.dirs, and the stream truncates it. The cases check that an empty
// file gives $HOME/Pictures, that $HOME is expanded, that comments and other entries are skipped,
// and that a relative path falls back to the default.
TEST_F(PhotosTest, ThePicturesFolderFollowsTheUserFolders)
{
    fs::path home = m_folder.path() / "home";
    fs::path config = m_folder.path() / "config";
    fs::create_directories(config);
    // These variables stay set for the rest of the process.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    struct Case {
        std::string userDirs;
        fs::path expected;
    };
    const Case cases[] = {
        { "", home / "Pictures" },
        { "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder" },
        { "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos" },
        { "XDG_PICTURES_DIR=\"relative/path\"\n", home / "Pictures" },
    };
    for (const Case& c : cases) {
        std::ofstream(config / "user-dirs.dirs") << c.userDirs;
        EXPECT_EQ(PHPhotoLibrary::picturesFolder(), c.expected) << c.userDirs;
    }
}

// Only the matching pair yields a photo. c.jpg has its own identifier, so the two-photos case
// pairs two stills with different identifiers.
TEST_F(PhotosTest, ALivePhotoRequestChecksThatThePairBelongsTogether)
{
    writeStill(file("c.jpg"), "PAIR-C");
    struct Case {
        std::string name;
        std::vector<fs::path> files;
        bool made;
    };
    const Case cases[] = {
        { "matching", { file("a.mov"), file("a.jpg") }, true },
        { "identifiers differ", { file("b.mov"), file("a.jpg") }, false },
        { "two photos", { file("a.jpg"), file("c.jpg") }, false },
        { "a photo alone", { file("a.jpg") }, false },
    };
    for (const Case& c : cases) {
        std::vector<NSURL> urls;
        for (const fs::path& path : c.files)
            urls.push_back(NSURL::fileURLWithPath(path.string()));
        std::promise<std::pair<std::shared_ptr<PHLivePhoto>, Value::Dictionary>> done;
        PHLivePhoto::requestLivePhotoWithResourceFileURLs(urls, nullptr, { 390, 844 }, PHImageContentMode::AspectFit,
            [&](std::shared_ptr<PHLivePhoto> photo, Value::Dictionary info) { done.set_value({ photo, info }); });
        auto [photo, info] = done.get_future().get();
        EXPECT_EQ(photo != nullptr, c.made) << c.name;
        // The info dictionary holds the error key exactly when no photo was made.
        EXPECT_EQ(info.count(PHLivePhotoInfoErrorKey) == 1, !c.made) << c.name;
        if (photo) {
            EXPECT_EQ(photo->contentIdentifier(), "PAIR-A");
            EXPECT_EQ(photo->size(), (CGSize { 8, 6 }));
        }
    }
}
