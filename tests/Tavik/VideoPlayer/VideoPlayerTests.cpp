/*
 * Checks VideoPlayer's frame delivery against a manual clock. Each test's fixture writes a
 * 30-frame, 30 fps clip and installs the clock. refreshes() advances the clock by one 60 Hz period
 * and turns the main run loop once per refresh. The Recorder delegate reads the frame index back
 * from each pixel buffer's content, and records it with the time it was delivered for and every
 * rate change. The tests check the delivery schedule, the stop at the end or the restart in a
 * loop, pausing, replacing or removing the item, and polling while no delegate is set.
 */
#include "AVFoundation/AVPlayerItemVideoOutput.h"
#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "MovieFixtures.h"
#include "QuartzCore/CADisplayLink.h"
#include "Tavik/VideoProcessing/VideoPlayer.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace tavik;

namespace {

constexpr int clipFrames = 30;
constexpr double refresh = 1.0 / 60;

struct Recorder : VideoPlayerDelegate {
    struct Delivery {
        int frame;
        double time;
    };
    std::vector<Delivery> deliveries;
    std::vector<float> rates;

    void videoPlayerDidOutput(VideoPlayer&, const CVPixelBufferRef& buffer, double time) override
    {
        // The frame index comes from the picture's content, not from the time, so skipped or
        // repeated frames can be seen.
        deliveries.push_back({ fixtures::frameIndexOf(*buffer, clipFrames), time });
    }
    void videoPlayerDidChangeRate(VideoPlayer& player) override { rates.push_back(player.rate()); }
    std::vector<int> frames() const
    {
        std::vector<int> result;
        for (const auto& delivery : deliveries)
            result.push_back(delivery.frame);
        return result;
    }
};

std::vector<int> run(int from, int to)
{
    // Inclusive on both ends: run(0, 2) gives {0, 1, 2}.
    std::vector<int> result(to - from + 1);
    std::iota(result.begin(), result.end(), from);
    return result;
}

// The frame on screen at `time` in a 30 fps clip of clipFrames frames.
int frameShownAt(double time)
{
    // The small epsilon keeps a time such as 0.1 s, whose product with 30 can fall just below 3,
    // from landing on frame 2. Times past the clip's end, such as 1.2 s, clamp to frame 29.
    return std::min(clipFrames - 1, static_cast<int>(std::floor(time * 30 + 1e-9)));
}

// One second of known frames at 30 fps, on a 60 Hz display. The clock starts between two
// refreshes, as playback does on a real display.
class VideoPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_folder.path() / "clip.mov";
        ASSERT_TRUE(fixtures::writeMovie(m_path, 64, 48, clipFrames));
        m_clock = ManualClock::install(100.004);
    }

    std::shared_ptr<AVPlayerItem> makeItem() const { return AVPlayerItem::make(NSURL::fileURLWithPath(m_path.string())); }

    // The owners' order: loop set right after the player is made, before any item.
    std::shared_ptr<VideoPlayer> makePlayer(bool loop)
    {
        auto player = VideoPlayer::make();
        // Loop is set before the delegate and the item. The test on any item's end shows that this
        // order changes which ends restart playback.
        player->setLoop(loop);
        player->setDelegate(m_recorder);
        return player;
    }

    void refreshes(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_clock->advance(refresh);
            NSRunLoop::main()->runOnce();
        }
    }

    TemporaryDirectory m_folder;
    std::filesystem::path m_path;
    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<Recorder> m_recorder = std::make_shared<Recorder>();
};

}

TEST_F(VideoPlayerTest, DeliversEachFrameOnceAtItsTimeAndStopsAtTheEndWithoutLoop)
{
    // Looping on, with and without an item, then off again: nothing may restart it.
    auto player = makePlayer(true);
    auto item = makeItem();
    player->setItem(item);
    player->setLoop(true);
    player->setLoop(false);
    ASSERT_TRUE(player->displayLink());
    EXPECT_TRUE(player->displayLink()->isPaused());
    refreshes(3);
    EXPECT_TRUE(m_recorder->deliveries.empty()) << "nothing before play()";

    player->play();
    int lastShown = 0;
    // Ninety refreshes make 1.5 s, more than the 1 s clip, so the run covers both the end and the
    // rest after it.
    for (int i = 0; i < 90; ++i) {
        refreshes(1);
        if (!m_recorder->deliveries.empty())
            lastShown = m_recorder->deliveries.back().frame;
        // Decoding may run at most three frames past the one after the frame last shown.
        ASSERT_LE(item->decodedFrameCount(), lastShown + 1 + 3) << "decoding runs ahead of what is shown";
    }
    EXPECT_EQ(m_recorder->frames(), run(0, clipFrames - 1)) << "two refreshes per frame deliver it once";
    for (const auto& delivery : m_recorder->deliveries)
        EXPECT_EQ(frameShownAt(delivery.time), delivery.frame) << delivery.time;

    EXPECT_EQ(player->rate(), 0);
    EXPECT_EQ(player->currentTime(), item->duration());
    // One change to 1 at play() and one to 0 when the end stops playback.
    EXPECT_EQ(m_recorder->rates, (std::vector<float> { 1, 0 }));
    EXPECT_TRUE(player->displayLink()->isPaused()) << "stopped at the end, the link rests";
    refreshes(30);
    EXPECT_EQ(m_recorder->deliveries.size(), static_cast<std::size_t>(clipFrames));
}

TEST_F(VideoPlayerTest, ALoopingPlayerStartsAgainFromZeroAndKeepsDelivering)
{
    auto player = makePlayer(true);
    player->setItem(makeItem());
    player->play();
    // 150 refreshes make 2.5 s, enough for more than two passes of the 1 s clip. Only the first 60
    // deliveries are compared.
    refreshes(150);
    auto frames = m_recorder->frames();
    ASSERT_GT(frames.size(), 2u * clipFrames);
    std::vector<int> twoPasses(frames.begin(), frames.begin() + 2 * clipFrames);
    auto expected = run(0, clipFrames - 1);
    expected.insert(expected.end(), expected.begin(), expected.end());
    EXPECT_EQ(twoPasses, expected);
    for (const auto& delivery : m_recorder->deliveries)
        EXPECT_EQ(frameShownAt(delivery.time), delivery.frame) << delivery.time;
    EXPECT_EQ(player->rate(), 1);
}

TEST_F(VideoPlayerTest, APausedPlayerRestsItsDisplayLinkUntilItPlaysAgain)
{
    auto player = makePlayer(true);
    player->setItem(makeItem());
    player->play();
    refreshes(4);
    auto delivered = m_recorder->deliveries.size();
    ASSERT_GT(delivered, 0u);
    player->pause();
    EXPECT_TRUE(player->displayLink()->isPaused());
    refreshes(10);
    EXPECT_EQ(m_recorder->deliveries.size(), delivered);

    player->play();
    EXPECT_FALSE(player->displayLink()->isPaused());
    refreshes(4);
    EXPECT_GT(m_recorder->deliveries.size(), delivered);
    // Only changes are told: playing on, or pausing twice, says nothing more.
    player->play();
    player->setRate(0);
    player->pause();
    // Only the first play() and pause() of each pair change the rate, so the list keeps its four
    // entries.
    EXPECT_EQ(m_recorder->rates, (std::vector<float> { 1, 0, 1, 0 }));
}

TEST_F(VideoPlayerTest, TheEndOfAnyItemRestartsAPlayerThatLoopedBeforeItHadOne)
{
    auto other = AVPlayer::make(makeItem());
    other->play();
    // The other player has played 0.5 s of its 1 s clip when the two looping players start.
    refreshes(30);

    // Looping set before the item: any item's end. Set after it: only its own.
    auto anyEnd = makePlayer(true);
    anyEnd->setItem(makeItem());
    auto ownEnd = VideoPlayer::make();
    ownEnd->setItem(makeItem());
    ownEnd->setLoop(true);
    anyEnd->play();
    ownEnd->play();
    // 32 refreshes make about 0.53 s, so the other player reaches its end partway through. anyEnd
    // restarts at that end and is near zero. ownEnd ignores it and is past 0.4 s.
    refreshes(32);
    ASSERT_EQ(other->rate(), 0) << "the other player has reached its end";
    EXPECT_LT(CMTimeGetSeconds(anyEnd->currentTime()), 0.1);
    EXPECT_GT(CMTimeGetSeconds(ownEnd->currentTime()), 0.4);
    EXPECT_EQ(anyEnd->rate(), 1);
}

TEST_F(VideoPlayerTest, SetItemWithoutAnItemOnlyRemovesTheCurrentItem)
{
    auto player = makePlayer(true);
    player->setItem(makeItem());
    auto output = player->playerItemVideoOutput();
    auto link = player->displayLink();
    player->setItem(nullptr);
    EXPECT_FALSE(player->currentItem());
    EXPECT_EQ(player->playerItemVideoOutput(), output);
    EXPECT_EQ(player->displayLink(), link);
    EXPECT_TRUE(link->isValid());
    player->play();
    refreshes(10);
    EXPECT_TRUE(m_recorder->deliveries.empty());
}

TEST_F(VideoPlayerTest, SetItemTwiceLeavesOneLiveDisplayLinkAndAFreshOutput)
{
    auto player = makePlayer(true);
    auto first = makeItem();
    player->setItem(first);
    std::weak_ptr<CADisplayLink> firstLink = player->displayLink();
    auto firstOutput = player->playerItemVideoOutput();

    auto second = makeItem();
    player->setItem(second);
    // Replacing the item makes a new display link, and the old one is released.
    EXPECT_TRUE(firstLink.expired()) << "invalidated and let go by the run loop";
    ASSERT_TRUE(player->displayLink());
    EXPECT_TRUE(player->displayLink()->isValid());
    EXPECT_TRUE(player->displayLink()->isPaused());
    EXPECT_NE(player->playerItemVideoOutput(), firstOutput);
    EXPECT_EQ(second->outputs(), std::vector { player->playerItemVideoOutput() });
    EXPECT_EQ(player->currentItem(), second);
    EXPECT_EQ(player->currentTime(), kCMTimeZero);

    player->play();
    refreshes(20);
    // A fresh start after the replacement: 20 refreshes show frames 0 to 10, just as 4 refreshes
    // show 0 to 2.
    EXPECT_EQ(m_recorder->frames(), run(0, 10));
}

TEST_F(VideoPlayerTest, AReleasedDelegateLeavesFramesPolledButUndelivered)
{
    auto player = makePlayer(true);
    player->setItem(makeItem());
    player->play();
    refreshes(4);
    ASSERT_EQ(m_recorder->frames(), run(0, 2));

    std::weak_ptr<Recorder> released = m_recorder;
    m_recorder.reset();
    ASSERT_TRUE(released.expired());
    refreshes(10);
    const auto& link = *player->displayLink();
    auto output = player->playerItemVideoOutput();
    // The item time for the next refresh's host time: the output has nothing new there, because
    // the player already took that frame even with no delegate.
    EXPECT_FALSE(output->hasNewPixelBufferForItemTime(output->itemTimeForHostTime(link.timestamp() + link.duration())))
        << "the refresh's frame was taken";

    auto recorder = std::make_shared<Recorder>();
    player->setDelegate(recorder);
    refreshes(4);
    // Frames 3 to 7 fell due during the 10 refreshes without a delegate and are not delivered
    // late. Delivery goes on from the frames now due.
    EXPECT_EQ(recorder->frames(), run(8, 9));
}
