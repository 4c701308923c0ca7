/*
 * Checks that the playback queue decodes only a bounded number of frames ahead of the one
 * requested, and that it restarts from a key frame when asked for an earlier time. The test uses a
 * written 30-frame movie and identifies each frame by its painted content.
 */
#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVMediaFormat.h"
#include "AVFoundation/Internal/PlaybackFrameQueue.h"
#include "MovieFixtures.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(PlaybackFrameQueue, DecodesAtMostThreeFramesBeyondTheOneAskedForAndSeeksBack)
{
    constexpr int frames = 30;
    TemporaryDirectory folder;
    auto path = folder.path() / "clip.mov";
    ASSERT_TRUE(fixtures::writeMovie(path, 64, 48, frames));
    auto track = AVURLAsset::make(path.string())->tracksWithMediaType(AVMediaTypeVideo).at(0);
    std::string error;
    auto queue = PlaybackFrameQueue::open(path.string(), track->streamIndex(), &error);
    ASSERT_TRUE(queue) << error;

    queue->waitUntilIdle();
    // Once the queue is idle after opening, frame 0 and the frames ahead of it are decoded.
    EXPECT_EQ(queue->decodedFrameCount(), 1 + PlaybackFrameQueue::maximumFramesAhead);
    for (int index = 0; index < frames; ++index) {
        SCOPED_TRACE(index);
        auto frame = queue->frameAt(CMTimeMake(index, 30));
        ASSERT_TRUE(frame);
        EXPECT_EQ(fixtures::frameIndexOf(*frame->buffer, frames), index);
        queue->waitUntilIdle();
        // Frames 0 to index + 3 are decoded, capped at the movie's length. At index 28 this gives
        // min(32, 30) = 30, with one frame ahead.
        EXPECT_EQ(queue->decodedFrameCount(), std::min(index + 4, frames));
        EXPECT_EQ(queue->framesAhead(), std::min(3, frames - 1 - index));
    }

    // Backwards, asked for or sought: decoding starts again from a key frame, bounded as before.
    auto early = queue->frameAt(CMTimeMake(1, 10));
    ASSERT_TRUE(early);
    // At 30 fps, 1/10 s is frame 3.
    EXPECT_EQ(fixtures::frameIndexOf(*early->buffer, frames), 3);
    queue->prepare(kCMTimeZero);
    auto first = queue->frameAt(kCMTimeZero);
    ASSERT_TRUE(first);
    EXPECT_EQ(fixtures::frameIndexOf(*first->buffer, frames), 0);
    queue->waitUntilIdle();
    EXPECT_EQ(queue->framesAhead(), 3);
}
