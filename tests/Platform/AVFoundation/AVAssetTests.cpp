/*
 * Checks how a movie asset loads its properties and tracks from a file path or URL, and how it
 * fails. The loadAndWait helper asks for keys to be loaded and blocks until the completion handler
 * runs, and checks that the handler ran on a thread other than the caller's. The tests check the
 * status of each key before and after loading, the sample video's track properties, how file URLs
 * are percent-decoded, which URLs are refused, and that unreadable files give a described error
 * and no tracks.
 */
#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVMediaFormat.h"
#include "MovieFixtures.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

// Loads the keys and waits for the handler, which must run off the calling thread.
void loadAndWait(const std::shared_ptr<AVAsset>& asset, std::vector<std::string> keys)
{
    // The promise carries the id of the thread that ran the handler, so the caller can compare it
    // with its own.
    std::promise<std::thread::id> called;
    asset->loadValuesAsynchronouslyForKeys(std::move(keys), [&] { called.set_value(std::this_thread::get_id()); });
    auto future = called.get_future();
    // The bound of 30 s makes a handler that never runs fail the test instead of hanging it.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_NE(future.get(), std::this_thread::get_id());
}

}

TEST(AVAsset, LoadsTheSampleVideosTracksOnTheLoadingQueue)
{
    auto asset = AVURLAsset::make(fixtures::sampleVideo().string());
    // Before any loading is asked for, the status of a key is Unknown.
    EXPECT_EQ(asset->statusOfValueForKey("tracks"), AVKeyValueStatus::Unknown);
    loadAndWait(asset, { "tracks", "playable" });
    EXPECT_EQ(asset->statusOfValueForKey("tracks"), AVKeyValueStatus::Loaded);
    EXPECT_EQ(asset->statusOfValueForKey("playable"), AVKeyValueStatus::Loaded);
    EXPECT_TRUE(asset->isPlayable());

    auto video = asset->tracksWithMediaType(AVMediaTypeVideo);
    ASSERT_EQ(video.size(), 1u);
    // The sample is stored as 720 by 1280 with the identity transform, so it is tall in storage
    // and needs no turning.
    EXPECT_EQ(video[0]->naturalSize(), CGSizeMake(720, 1280));
    EXPECT_EQ(video[0]->preferredTransform(), CGAffineTransformIdentity);
    EXPECT_NEAR(video[0]->nominalFrameRate(), 30, 0.01);
    EXPECT_EQ(video[0]->asset(), asset);
    EXPECT_NEAR(CMTimeGetSeconds(asset->duration()), 6.0, 0.05);
    EXPECT_NEAR(CMTimeGetSeconds(video[0]->timeRange().duration), 6.0, 0.05);
    EXPECT_TRUE(asset->tracksWithMediaType(AVMediaTypeAudio).empty());

    std::optional<AVError> error;
    // A key the asset does not know gives Failed and fills in the error.
    EXPECT_EQ(asset->statusOfValueForKey("no such key", &error), AVKeyValueStatus::Failed);
    EXPECT_TRUE(error);
}

TEST(AVAsset, FileURLsAreDecodedAndOtherSchemesRefused)
{
    TemporaryDirectory folder;
    auto spaced = folder.path() / "my clip.mp4";
    std::filesystem::copy_file(fixtures::sampleVideo(), spaced);

    // The %20 in the URL is decoded to the space in the real file name. filePath() gives the
    // decoded path, while URL() gives back the string exactly as it was passed.
    auto fromURL = AVURLAsset::make("file://" + (folder.path() / "my%20clip.mp4").string());
    EXPECT_EQ(fromURL->filePath(), spaced.string());
    // The tracks are found without loadAndWait being called first.
    EXPECT_EQ(fromURL->tracksWithMediaType(AVMediaTypeVideo).size(), 1u);
    EXPECT_EQ(fromURL->URL(), "file://" + (folder.path() / "my%20clip.mp4").string());

    auto fromNSURL = AVURLAsset::make(NSURL::fileURLWithPath(spaced.string()));
    EXPECT_EQ(fromNSURL->filePath(), spaced.string());
    EXPECT_EQ(fromNSURL->URL(), NSURL::fileURLWithPath(spaced.string()).absoluteString());
    EXPECT_EQ(fromNSURL->tracksWithMediaType(AVMediaTypeVideo).size(), 1u);
    // An https URL gives an asset, but the asset has no tracks.
    auto remote = AVURLAsset::make(*NSURL::URLWithString("https://localhost/video.mp4"));
    EXPECT_TRUE(remote->tracks().empty());

    // The three URLs are a plain http one, a file URL with a host, and a file URL with an encoded
    // NUL byte. Each one must load to Failed, with no tracks.
    for (std::string url : { "http://localhost/video.mp4", "file://elsewhere/video.mp4", "file:///tmp/a%00b.mp4" }) {
        auto asset = AVURLAsset::make(url);
        loadAndWait(asset, { "tracks" });
        EXPECT_EQ(asset->statusOfValueForKey("tracks"), AVKeyValueStatus::Failed) << url;
        EXPECT_TRUE(asset->tracks().empty());
    }
}

TEST(AVAsset, UnreadableFilesFailToLoadWithAnErrorAndNoTracks)
{
    TemporaryDirectory folder;
    auto empty = folder.path() / "empty.mp4";
    auto text = folder.path() / "notes.mp4";
    auto header = folder.path() / "header.mp4";
    fixtures::writeBytes(empty, "");
    fixtures::writeBytes(text, "These are not the frames you are looking for.\n");
    // The header file holds only the first 24 bytes of the sample.
    fixtures::copyPrefix(fixtures::sampleVideo(), header, 24);

    // The folder itself is among the paths, so a directory must also fail to load.
    for (auto path : { folder.path() / "missing.mp4", empty, text, header, folder.path() }) {
        auto asset = AVURLAsset::make(path.string());
        loadAndWait(asset, { "tracks", "playable" });
        std::optional<AVError> error;
        EXPECT_EQ(asset->statusOfValueForKey("playable", &error), AVKeyValueStatus::Failed) << path;
        ASSERT_TRUE(error) << path;
        // The error must carry a description the user can read, not just a code.
        EXPECT_FALSE(error->localizedDescription.empty());
        EXPECT_TRUE(asset->tracks().empty());
        EXPECT_FALSE(asset->isPlayable());
    }
}
