/*
 * Tests VSVideoReader through the Events delegate, which only counts loads, failures, frames and
 * finishes. startReader starts a reader and waits for it to load or fail; the tests then call
 * readNextFrame by hand. They check that unreadable files fail once, damaged ones give some frames
 * and then finish, and a reader whose delegate is gone still completes. They also check that
 * frames alias decoded pixels through the reader's texture cache.
 */
#include "AVFoundation/AVAssetReader.h"
#include "Foundation/NSRunLoop.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"
#include "MovieFixtures.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSVideoReader.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

using namespace tavik;

namespace {

struct Events : VSVideoReaderDelegate {
    int loads = 0, failures = 0, frames = 0, finishes = 0;
    void readerDidLoad(VSVideoReader&, const std::shared_ptr<AVAssetTrack>&) override { ++loads; }
    void readerDidFailToRead(VSVideoReader&) override { ++failures; }
    void readerDidRead(VSVideoReader&, const std::shared_ptr<MTLTexture>&, CMTime) override { ++frames; }
    void readerDidFinish(VSVideoReader&) override { ++finishes; }
};

std::shared_ptr<VSVideoReader> startReader(const std::filesystem::path& path, const std::shared_ptr<Events>& events)
{
    auto reader = VSVideoReader::make(MTLCreateSystemDefaultDevice(), MTLPixelFormatBGRA8Unorm,
        NSURL::fileURLWithPath(path.string()), events);
    reader->start();
    // Waits up to 30 for either event and returns the reader either way, so the test can still try
    // to read from it.
    EXPECT_TRUE(NSRunLoop::main()->runUntil([&] { return events->loads + events->failures > 0; }, 30)) << path;
    return reader;
}

}

TEST(VSVideoReader, FilesThatCannotBeReadReportFailureOnce)
{
    TemporaryDirectory folder;
    auto empty = folder.path() / "empty.mp4";
    auto text = folder.path() / "text.mp4";
    auto soundOnly = folder.path() / "sound.m4a";
    fixtures::writeBytes(empty, "");
    fixtures::writeBytes(text, "no frames in here");
    // ffmpeg writes half a second of sine sound as AAC, giving a real media file with no video
    // track.
    fixtures::run("ffmpeg -v error -f lavfi -i sine=d=0.5 -c:a aac '" + soundOnly.string() + "'");
    ASSERT_TRUE(std::filesystem::exists(soundOnly));
    for (auto path : { folder.path() / "missing.mp4", empty, text, soundOnly }) {
        auto events = std::make_shared<Events>();
        auto reader = startReader(path, events);
        EXPECT_EQ(events->failures, 1) << path;
        EXPECT_EQ(events->loads, 0);
        // Without a reader there is nothing to read and nothing to say.
        reader->readNextFrame();
        EXPECT_EQ(events->frames + events->finishes, 0);
    }
}

TEST(VSVideoReader, DamagedMoviesGiveTheirReadableFramesThenFinish)
{
    TemporaryDirectory folder;
    auto truncated = folder.path() / "truncated.mp4";
    auto corrupt = folder.path() / "corrupt.mp4";
    auto size = std::filesystem::file_size(fixtures::sampleVideo());
    // One copy is cut at a third of its size and one has damaged bytes. Each must still load, give
    // more than 10 but at most 180 frames, and finish once within 200 reads.
    fixtures::copyPrefix(fixtures::sampleVideo(), truncated, size / 3);
    fixtures::copyCorrupted(fixtures::sampleVideo(), corrupt, 30000);
    for (auto path : { truncated, corrupt }) {
        auto events = std::make_shared<Events>();
        auto reader = startReader(path, events);
        ASSERT_EQ(events->loads, 1) << path;
        for (int i = 0; i < 200 && events->finishes == 0; ++i)
            reader->readNextFrame();
        EXPECT_EQ(events->finishes, 1) << path;
        EXPECT_GT(events->frames, 10) << path;
        EXPECT_LE(events->frames, 180) << path;
    }
}

TEST(VSVideoReader, AReaderWhoseDelegateIsGoneStillAdvancesButSaysNothing)
{
    auto events = std::make_shared<Events>();
    auto reader = startReader(fixtures::sampleVideo(), events);
    ASSERT_EQ(events->loads, 1);
    reader->readNextFrame();
    EXPECT_EQ(events->frames, 1);
    std::weak_ptr<Events> gone = events;
    events.reset();
    ASSERT_FALSE(gone.lock());
    // Reads on past the end, so the asset reader reaches Completed even though no delegate hears
    // the finish.
    for (int i = 0; i < 181; ++i)
        reader->readNextFrame();
    EXPECT_EQ(reader->reader()->status(), AVAssetReaderStatus::Completed);
}

TEST(VSVideoReader, FramesAliasTheDecodedPixelsWithoutACopy)
{
    struct Keeper : Events {
        std::shared_ptr<MTLTexture> texture;
        void readerDidRead(VSVideoReader& reader, const std::shared_ptr<MTLTexture>& t, CMTime time) override
        {
            Events::readerDidRead(reader, t, time);
            texture = t;
        }
    };
    auto events = std::make_shared<Keeper>();
    auto reader = startReader(fixtures::sampleVideo(), events);
    reader->readNextFrame();
    ASSERT_TRUE(events->texture);
    // The cache's live count falls back to zero once the test drops its reference, so the cache
    // tracks how long each aliasing texture lives.
    EXPECT_TRUE(events->texture->isAliasing());
    EXPECT_EQ(events->texture->width(), 720u);
    EXPECT_EQ(events->texture->height(), 1280u);
    EXPECT_EQ(events->texture->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    EXPECT_EQ(reader->textureCache()->liveTextureCount(), 1u);
    events->texture.reset();
    EXPECT_EQ(reader->textureCache()->liveTextureCount(), 0u);
}
