/*
 * Tests LivePhoto, which turns a movie into a still and a QuickTime movie that share one
 * identifier, and also tests the QuickTimeMov writer on its own. Source clips are made by ffmpeg
 * from lavfi test inputs. writePair turns the callback API into a future, and wait bounds it at 60
 * seconds. Results are read back with exiftool, ffprobe and this library's image-source reader
 * (makerNote). The writer prints its progress to stdout, so tests capture stdout and compare the
 * printed lines exactly. Errors are checked by LivePhotoErrorCode: busy for an overlapping
 * request, noStill for input without video, and stillNotWritten for an unwritable cache folder.
 */
#include "ImageIO/CGImageProperties.h"
#include "ImageIO/CGImageSource.h"
#include "ImageIO/ImageCodec.h"
#include "MovieFixtures.h"
#include "Photos/PHLivePhoto.h"
#include "Photos/PHPhotoLibrary.h"
#include "QuillhammerComponents/media/LivePhoto.h"
#include "QuillhammerComponents/media/QuickTimeMov.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>

using namespace quillhammer;
namespace fs = std::filesystem;

namespace {

// Source movies made by the ffmpeg command, so that what is read is not what our writer wrote.
fs::path makeMovie(const fs::path& folder, const std::string& name, const std::string& inputs, const std::string& encoding)
{
    fs::path path = folder / name;
    // The path is single-quoted for the shell, -y overwrites an existing file, and -t 1 makes
    // every clip one second long.
    fixtures::run("ffmpeg -nostdin -loglevel error -y " + inputs + encoding + " -t 1 '" + path.string() + "'");
    return path;
}

// Each option string ends in a space, so strings can be joined directly, as in testPicture + sine.
const std::string testPicture = "-f lavfi -i testsrc=size=320x240:rate=30 ";
const std::string sine = "-f lavfi -i sine=frequency=440:sample_rate=48000 ";
const std::string h264 = "-c:v libx264 -pix_fmt yuv420p ";

struct Outcome {
    std::optional<LivePhotoPair> pair;
    std::optional<NSError> error;
};

std::future<Outcome> writePair(const fs::path& movie)
{
    // The promise is held by a shared_ptr copied into the callback, so it stays alive after
    // writePair returns until the callback sets it.
    auto done = std::make_shared<std::promise<Outcome>>();
    LivePhoto::writePair(VideoAsset(movie.string()), [done](std::optional<LivePhotoPair> pair, std::optional<NSError> error) {
        done->set_value({ std::move(pair), std::move(error) });
    });
    return done->get_future();
}

Outcome wait(std::future<Outcome> future)
{
    EXPECT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    return future.get();
}

bool hasExiftool() { return std::system("exiftool -ver >/dev/null 2>&1") == 0; }

std::string exiftool(const std::string& arguments, const std::string& path)
{
    std::string out = fixtures::run("exiftool -s3 " + arguments + " '" + path + "'");
    // Trailing newlines and spaces are trimmed, so the tag value compares exactly with the
    // identifier.
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

std::string streamKinds(const std::string& path)
{
    // ffprobe prints one "codec_type,codec_tag" line per stream, for example "video,avc1".
    return fixtures::run("ffprobe -v error -show_entries stream=codec_type,codec_tag_string -of csv=p=0 '" + path + "'");
}

Value::Dictionary makerNote(const std::string& path)
{
    auto data = ImageCodec::readFile(path);
    auto source = data ? CGImageSourceCreateWithData(*data) : nullptr;
    Value properties = CGImageSourceCopyPropertiesAtIndex(source, 0);
    const Value& note = properties[kCGImagePropertyMakerAppleDictionary];
    // When no maker dictionary is present the result is empty, so the comparisons fail instead of
    // reading a missing value.
    return note.isDictionary() ? *note.dictionary() : Value::Dictionary {};
}

}

// The acceptance: tools nobody here wrote read the pairing from both files.
TEST(LivePhoto, ExiftoolAndFfprobeConfirmThePair)
{
    if (!hasExiftool())
        GTEST_SKIP() << "exiftool is not installed (Debian: libimage-exiftool-perl); the pair is not checked";
    TemporaryDirectory folder;
    struct Case {
        std::string name;
        std::string inputs;
        std::string encoding;
        std::string expectedStreams;
        std::vector<std::string> expectedLines;
    };
    // Both cases expect a mebx data stream after the video. Only the source with audio gains an
    // mp4a stream, and each prints its own sequence of progress lines.
    const Case cases[] = {
        { "with-audio.mov", testPicture + sine, h264 + "-c:a aac", "video,avc1\naudio,mp4a\ndata,mebx\n",
            { "Has Audio", "Audio writer finish", "finish writing." } },
        { "video-only.mp4", testPicture, h264, "video,avc1\ndata,mebx\n", { "Video Reader not completed", "finish writing." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path movie = makeMovie(folder.path(), c.name, c.inputs, c.encoding);
        testing::internal::CaptureStdout();
        Outcome outcome = wait(writePair(movie));
        std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(outcome.pair) << (outcome.error ? outcome.error->localizedDescription() : "") << printed;
        const LivePhotoPair& pair = *outcome.pair;
        // The identifier must be 36 characters long.
        EXPECT_EQ(pair.assetIdentifier.size(), 36u);

        std::string expected;
        for (const std::string& line : c.expectedLines)
            expected += line + "\n";
        EXPECT_EQ(printed, expected);

        EXPECT_EQ(exiftool("-MakerNotes:MediaGroupUUID", pair.imagePath), pair.assetIdentifier);
        EXPECT_EQ(exiftool("-Keys:ContentIdentifier", pair.moviePath), pair.assetIdentifier);
        // -ee makes exiftool read the timed metadata inside the movie.
        EXPECT_EQ(exiftool("-ee -StillImageTime", pair.moviePath), "0");
        EXPECT_EQ(streamKinds(pair.moviePath), c.expectedStreams);
        EXPECT_EQ(makerNote(pair.imagePath), (Value::Dictionary { { "17", Value(pair.assetIdentifier) } }));
        // The movie keeps 320×240, and one second at 30 fps gives 30 decoded frames.
        EXPECT_EQ(fixtures::run("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames,width,height "
                                "-of csv=p=0 '" + pair.moviePath + "'"),
            "320,240,30\n");
    }
}

TEST(LivePhoto, EachRequestReplacesThePairAndASecondWhileOneRunsIsRefused)
{
    TemporaryDirectory folder;
    fs::path movie = makeMovie(folder.path(), "clip.mov", testPicture, h264);
    auto first = writePair(movie);
    // The second request starts while the first is still running, so it fails with busy. The first
    // is awaited afterwards and still succeeds.
    Outcome refused = wait(writePair(movie));
    Outcome done = wait(std::move(first));
    ASSERT_TRUE(done.pair);
    ASSERT_FALSE(refused.pair);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, static_cast<int>(LivePhotoErrorCode::busy));

    Outcome again = wait(writePair(movie));
    ASSERT_TRUE(again.pair);
    // A later request writes the still to the same path with a fresh identifier, and the maker
    // note follows the new identifier.
    EXPECT_EQ(again.pair->imagePath, done.pair->imagePath);
    EXPECT_NE(again.pair->assetIdentifier, done.pair->assetIdentifier);
    EXPECT_EQ(makerNote(again.pair->imagePath)["17"], Value(again.pair->assetIdentifier));
}

TEST(LivePhoto, BadInputEndsWithoutAPairAndWithTheMessage)
{
    TemporaryDirectory folder;
    struct Case {
        std::string name;
        fs::path movie;
        LivePhotoErrorCode code;
    };
    fixtures::writeBytes(folder.path() / "text.mov", "not a movie");
    const Case cases[] = {
        { "no video", makeMovie(folder.path(), "sound.m4a", sine, "-c:a aac"), LivePhotoErrorCode::noStill },
        { "not a movie", folder.path() / "text.mov", LivePhotoErrorCode::noStill },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome = wait(writePair(c.movie));
        EXPECT_FALSE(outcome.pair);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, static_cast<int>(c.code));
    }

    // The described operations end silently for a movie without a still.
    bool called = false;
    std::promise<void> none;
    LivePhoto::requestLivePhoto(VideoAsset(cases[0].movie.string()), [&](auto, auto) { called = true; });
    // A later pair is awaited before checking called, so the earlier request has had time to
    // finish. It must end without calling back.
    Outcome after = wait(writePair(makeMovie(folder.path(), "clip.mov", testPicture, h264)));
    EXPECT_TRUE(after.pair);
    EXPECT_FALSE(called);
}

TEST(LivePhoto, QuickTimeMovSaysWhatItCannotDo)
{
    TemporaryDirectory folder;
    fs::path sound = makeMovie(folder.path(), "sound.mov", sine, "-c:a aac");
    fs::path opus = makeMovie(folder.path(), "opus.mkv", testPicture + sine, h264 + "-c:a libopus");
    struct Case {
        std::string name;
        fs::path movie;
        bool written;
        std::string printed;
        std::string streams;
    };
    const Case cases[] = {
        { "no video track", sound, false, "not found video track\n", "" },
        { "audio the movie cannot hold", opus, true, "Has Audio\ncant add audio reader\nVideo Reader not completed\nfinish writing.\n",
            "video,avc1\ndata,mebx\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output name comes from the case name with a .MOV extension.
        fs::path output = folder.path() / (c.name + ".MOV");
        testing::internal::CaptureStdout();
        bool written = QuickTimeMov(c.movie.string()).write(output.string(), "ID");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(fs::exists(output), c.written);
        if (c.written)
            EXPECT_EQ(streamKinds(output.string()), c.streams);
    }
}

TEST(LivePhoto, AnUnwritableCachesFolderLeavesNoPair)
{
    TemporaryDirectory folder;
    fs::path movie = makeMovie(folder.path(), "clip.mov", testPicture, h264);
    fixtures::writeBytes(folder.path() / "file", "x");
    // Below a regular file no folder can be made, whoever runs the test.
    setenv("XDG_CACHE_HOME", (folder.path() / "file" / "cache").c_str(), 1);
    testing::internal::CaptureStdout();
    Outcome outcome = wait(writePair(movie));
    // The progress output is captured only to keep it out of the test log.
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(outcome.pair);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, static_cast<int>(LivePhotoErrorCode::stillNotWritten));
}

TEST(LivePhoto, RequestGivesAPairedLivePhotoAndExportSavesItToTheLibrary)
{
    TemporaryDirectory folder;
    fs::path movie = makeMovie(folder.path(), "clip.mov", testPicture, h264);

    std::promise<std::pair<std::shared_ptr<PHLivePhoto>, Value::Dictionary>> requested;
    testing::internal::CaptureStdout();
    LivePhoto::requestLivePhoto(VideoAsset(movie.string()), [&](std::shared_ptr<PHLivePhoto> photo, Value::Dictionary info) {
        requested.set_value({ photo, info });
    });
    // get() waits here without a time bound.
    auto [livePhoto, info] = requested.get_future().get();
    ASSERT_TRUE(livePhoto) << Value(info).description();
    EXPECT_EQ(livePhoto->size(), (CGSize { 320, 240 }));
    EXPECT_EQ(makerNote(livePhoto->photoURL().path())["17"], Value(livePhoto->contentIdentifier()));

    auto library = PHPhotoLibrary::make(folder.path() / "Pictures");
    std::promise<std::pair<bool, std::optional<NSError>>> exported;
    LivePhoto::exportLivePhoto(
        VideoAsset(movie.string()), [&](bool success, std::optional<NSError> error) { exported.set_value({ success, error }); }, library);
    auto [success, error] = exported.get_future().get();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(success) << (error ? error->localizedDescription() : "");
    ASSERT_EQ(library->savedAssets().size(), 1u);
    // One saved asset holds two numbered files, the movie first and the still second, inside the
    // library's folder.
    std::vector<fs::path> expected { folder.path() / "Pictures" / "IMG_0001.MOV", folder.path() / "Pictures" / "IMG_0001.JPG" };
    EXPECT_EQ(library->savedAssets().front(), expected);
    for (const fs::path& file : expected)
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
}
