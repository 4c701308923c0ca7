/*
 * Checks playback timing, end notifications and per-frame picture output. The fixture writes a
 * one-second, 64 by 48 clip at 30 frames a second and installs a manual clock, so time moves only
 * when a test advances it. A player's current time is read straight from the clock, but the end
 * notification only arrives after the main run loop runs, which is why step() advances the clock
 * and then runs the loop once. A video output added to an item answers which picture is shown at
 * an item time, and whether that picture is new since the last one it handed out.
 */
#include "AVFoundation/AVPlayer.h"
#include "AVFoundation/AVPlayerItemVideoOutput.h"
#include "Foundation/Clock.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSRunLoop.h"
#include "MovieFixtures.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

// 30 frames make the clip exactly one second long, and the first test asserts that duration.
constexpr int clipFrames = 30;
const Value bgra = Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA } });

// One second of known frames at 30 fps.
class PlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_folder.path() / "clip.mov";
        ASSERT_TRUE(fixtures::writeMovie(m_path, 64, 48, clipFrames));
        // The clock starts at 100, and item times are taken from how far it moves, so the starting
        // value never shows up in an item's time.
        m_clock = ManualClock::install(100);
    }

    std::shared_ptr<AVPlayerItem> makeItem() const { return AVPlayerItem::make(NSURL::fileURLWithPath(m_path.string())); }

    // The end notification is only delivered here, through the run loop; advancing m_clock alone
    // is enough for currentTime().
    void step(double seconds)
    {
        m_clock->advance(seconds);
        NSRunLoop::main()->runOnce();
    }

    TemporaryDirectory m_folder;
    std::filesystem::path m_path;
    std::shared_ptr<ManualClock> m_clock;
};

}

TEST_F(PlayerTest, PlaybackFollowsTheClockStopsWhenPausedAndSeeks)
{
    auto item = makeItem();
    auto player = AVPlayer::make(item);
    ASSERT_EQ(player->currentItem(), item);
    ASSERT_EQ(item->duration(), CMTimeMake(1, 1));
    EXPECT_EQ(player->rate(), 0);

    player->play();
    EXPECT_EQ(player->rate(), 1);
    // At rate 1, a quarter second on the clock moves the time to 1/4.
    m_clock->advance(0.25);
    EXPECT_EQ(player->currentTime(), CMTimeMake(1, 4));

    player->pause();
    m_clock->advance(1);
    EXPECT_EQ(player->currentTime(), CMTimeMake(1, 4));
    player->seekToTime(CMTimeMake(1, 2));
    EXPECT_EQ(player->currentTime(), CMTimeMake(1, 2));

    player->play();
    // The time goes from 1/2 plus 0.1 s to 3/5; the next 5 s would go far past the end, so the
    // time stops at the one-second duration.
    m_clock->advance(0.1);
    EXPECT_EQ(player->currentTime(), CMTimeMake(3, 5));
    m_clock->advance(5);
    EXPECT_EQ(player->currentTime(), item->duration()) << "never beyond the end";

    // A new item plays on from its own position; the one left behind keeps its place.
    auto other = makeItem();
    // The old item is left at 1/2, and the player keeps playing. The new item starts at zero, so
    // after 0.2 s it is at 1/5.
    player->seekToTime(CMTimeMake(1, 2));
    player->replaceCurrentItemWithPlayerItem(other);
    m_clock->advance(0.2);
    EXPECT_EQ(other->currentTime(), CMTimeMake(1, 5));
    EXPECT_EQ(item->currentTime(), CMTimeMake(1, 2));
    // With no item, the player's time reads as zero.
    player->replaceCurrentItemWithPlayerItem(nullptr);
    EXPECT_FALSE(player->currentItem());
    EXPECT_EQ(player->currentTime(), kCMTimeZero);
}

TEST_F(PlayerTest, PostsTheEndOnceWithItsItemAndStopsThere)
{
    auto item = makeItem();
    auto player = AVPlayer::make(item);
    int ends = 0;
    const void* sender = nullptr;
    auto center = NSNotificationCenter::defaultCenter();
    // With a nullptr object, the observer hears items from every sender. The sender is kept as a
    // pointer so it can be compared with item.get().
    auto token = center->addObserver(AVPlayerItemDidPlayToEndTimeNotification, nullptr, nullptr, [&](const NSNotification& n) {
        ++ends;
        sender = n.object;
    });

    player->play();
    // Pausing at 0.5 s cancels the end that was coming, so 2 s more brings no notification.
    step(0.5);
    player->pause();
    step(2);
    EXPECT_EQ(ends, 0) << "pausing takes the end back";

    player->play();
    // After the seek to 0.8 s, 0.19 s reaches 0.99 and is still short of the end. The next 0.02 s
    // reaches 1.01, which crosses it once.
    player->seekToTime(CMTimeMake(8, 10));
    step(0.19);
    EXPECT_EQ(ends, 0);
    step(0.02);
    EXPECT_EQ(ends, 1) << "a seek moves the end";
    EXPECT_EQ(sender, item.get());
    // Reaching the end drops the rate to 0 and holds the time at the duration.
    EXPECT_EQ(player->rate(), 0);
    EXPECT_EQ(player->currentTime(), item->duration());
    step(5);
    player->play();
    step(5);
    EXPECT_EQ(ends, 1) << "once; playing at the end goes nowhere";

    // A pending end goes with the item.
    player->seekToTime(kCMTimeZero);
    player->play();
    player->replaceCurrentItemWithPlayerItem(nullptr);
    step(5);
    EXPECT_EQ(ends, 1);
    // The observer is removed because its handler refers to variables of this test.
    center->removeObserver(token);
}

TEST_F(PlayerTest, OutputHandsOutThePictureShownAtEachTimeOnceUntilASeek)
{
    auto item = makeItem();
    auto player = AVPlayer::make(item);
    auto output = AVPlayerItemVideoOutput::make(bgra);
    // Until the output is added to an item, host times have no item time, and nothing is new.
    EXPECT_FALSE(output->itemTimeForHostTime(100).isValid()) << "not attached yet";
    EXPECT_FALSE(output->hasNewPixelBufferForItemTime(kCMTimeZero));
    item->addOutput(output);
    // Adding the same output twice leaves it attached once.
    item->addOutput(output);
    ASSERT_EQ(item->outputs().size(), 1u);

    // The first question is far ahead of the decoder: it waits for its frame, whatever the speed.
    struct Step {
        CMTime time;
        bool isNew;
        int frame;
    };
    // Each row is a time asked for, whether its picture is new, and the frame shown. At 1/2 s,
    // frame 15 is new. At 1/2 s again it is not new, but it still comes back. 31/60 s is 15.5
    // frames, which is still frame 15. 16/30 s moves on to frame 16. 1/60 s goes back to frame 0,
    // which counts as new. 5 s is past the end and gives the last frame, 29.
    const Step steps[] = {
        { CMTimeMake(1, 2), true, 15 },
        { CMTimeMake(1, 2), false, 15 },
        { CMTimeMake(31, 60), false, 15 },
        { CMTimeMake(16, 30), true, 16 },
        { CMTimeMake(1, 60), true, 0 },
        { CMTimeMake(5, 1), true, 29 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(CMTimeGetSeconds(s.time));
        EXPECT_EQ(output->hasNewPixelBufferForItemTime(s.time), s.isNew);
        CMTime shown = kCMTimeInvalid;
        // A picture comes back even when it is not new; hasNewPixelBufferForItemTime only says
        // whether it changed.
        auto picture = output->copyPixelBufferForItemTime(s.time, &shown);
        ASSERT_TRUE(picture);
        EXPECT_EQ(fixtures::frameIndexOf(*picture, clipFrames), s.frame);
        EXPECT_EQ(shown, CMTimeMake(s.frame, 30));
    }
    // At the duration, the frame shown is 29, which was already handed out. After the seek to
    // 29/30, that same frame counts as new again.
    EXPECT_FALSE(output->hasNewPixelBufferForItemTime(item->duration()));
    player->seekToTime(CMTimeMake(29, 30));
    EXPECT_TRUE(output->hasNewPixelBufferForItemTime(item->duration())) << "a seek shows its picture anew";

    player->seekToTime(kCMTimeZero);
    player->play();
    m_clock->advance(0.25);
    // Host times map onto item times at the current rate. The present clock reading gives the
    // current time, and half a second later projects 0.25 + 0.5 = 3/4.
    EXPECT_EQ(output->itemTimeForHostTime(Clock::seconds()), player->currentTime());
    EXPECT_EQ(output->itemTimeForHostTime(Clock::seconds() + 0.5), CMTimeMake(3, 4));

    // An output asked for another format gives nothing; one output belongs to one item.
    auto other = makeItem();
    // This output asks for a pixel format code other than BGRA, and for such an output, the item
    // gives no pictures.
    auto yuv = AVPlayerItemVideoOutput::make(Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, 0x34323076 } }));
    other->addOutput(yuv);
    EXPECT_FALSE(yuv->hasNewPixelBufferForItemTime(kCMTimeZero));
    EXPECT_FALSE(yuv->copyPixelBufferForItemTime(kCMTimeZero, nullptr));
    // This output is already on the first item, so the second item refuses it and keeps only yuv.
    other->addOutput(output);
    EXPECT_EQ(other->outputs().size(), 1u);
}

TEST_F(PlayerTest, AnItemThatIsNoMovieHasNoPicturesAndNoLength)
{
    auto path = m_folder.path() / "notes.mov";
    fixtures::writeBytes(path, "not a movie");
    auto item = AVPlayerItem::make(NSURL::fileURLWithPath(path.string()));
    auto player = AVPlayer::make(item);
    auto output = AVPlayerItemVideoOutput::make(bgra);
    item->addOutput(output);
    // A file that is not a movie gives a duration of zero, so playing for a second leaves the time
    // at zero.
    EXPECT_EQ(item->duration(), kCMTimeZero);
    player->play();
    step(1);
    EXPECT_EQ(player->currentTime(), kCMTimeZero);
    EXPECT_FALSE(output->hasNewPixelBufferForItemTime(kCMTimeZero));
    EXPECT_FALSE(output->copyPixelBufferForItemTime(kCMTimeZero, nullptr));
}

// The sample has B-frames: pictures must still come in presentation order, one per frame time.
TEST(AVPlayerItemVideoOutput, StepsThroughTheSampleMovieInPresentationOrder)
{
    // The clock must be installed even with no player; starting at 0 makes host times equal clock
    // seconds.
    ManualClock::install(0);
    auto item = AVPlayerItem::make(NSURL::fileURLWithPath(fixtures::sampleVideo().string()));
    auto output = AVPlayerItemVideoOutput::make(bgra);
    item->addOutput(output);
    ASSERT_EQ(item->duration(), CMTimeMake(6, 1));
    for (int index = 0; index < 180; ++index) {
        // Each time asked for is the middle of frame index's slot: (2 × index + 1)/60, so index 0
        // asks at 1/60 s and index 179 asks at 359/60 s. The frame reported is index/30.
        CMTime time = CMTimeMake(2 * index + 1, 60);
        ASSERT_TRUE(output->hasNewPixelBufferForItemTime(time)) << index;
        CMTime shown = kCMTimeInvalid;
        auto picture = output->copyPixelBufferForItemTime(time, &shown);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), 720u);
        ASSERT_EQ(shown, CMTimeMake(index, 30));
    }
}
