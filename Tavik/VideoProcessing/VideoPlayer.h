#pragma once

#include "AVFoundation/AVPlayer.h"
#include "CoreVideo/CVPixelBuffer.h"
#include "Foundation/NSNotificationCenter.h"

#include <memory>
#include <vector>

class AVPlayerItemVideoOutput;
class CADisplayLink;

namespace tavik {

class VideoPlayer;

class VideoPlayerDelegate {
public:
    virtual ~VideoPlayerDelegate() = default;
    // A new picture of the playing item and its item time in seconds. The buffer is the
    // player's for the call only: keep a reference to keep it.
    virtual void videoPlayerDidOutput(VideoPlayer& player, const CVPixelBufferRef& buffer, double time) = 0;
    // The player started or stopped (paused, or at the end of an item): its rate() says which.
    virtual void videoPlayerDidChangeRate(VideoPlayer& player) { (void)player; }
};

// Plays a video and hands each new picture to its delegate, pulled on the screen's refresh
// rather than pushed, optionally starting over at the end. Its display link rests while the
// player is stopped, so a paused player costs nothing. Main thread only.
class VideoPlayer : public AVPlayer {
public:
    static std::shared_ptr<VideoPlayer> make();
    static std::shared_ptr<VideoPlayer> make(const NSURL& url);
    static std::shared_ptr<VideoPlayer> make(std::shared_ptr<AVPlayerItem> item);

    VideoPlayer();
    explicit VideoPlayer(const NSURL& url);
    explicit VideoPlayer(std::shared_ptr<AVPlayerItem> item);
    ~VideoPlayer() override;

    std::shared_ptr<VideoPlayerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VideoPlayerDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<AVPlayerItemVideoOutput>& playerItemVideoOutput() const { return m_playerItemVideoOutput; }
    const std::shared_ptr<CADisplayLink>& displayLink() const { return m_displayLink; }

    bool loop() const { return m_loop; }
    // True: the end of the item current at this call (of any item, when there is none) sends this
    // player back to zero and on playing. False: playback stops at the end.
    void setLoop(bool loop);

    // Installs `item` with a fresh output and display link, at time zero, not playing. Null
    // only removes the current item.
    void setItem(std::shared_ptr<AVPlayerItem> item);
    void play() override;
    // The display link's callback.
    void readBuffer(CADisplayLink& link);

protected:
    void rateDidChange() override;

private:
    std::shared_ptr<CADisplayLink> makeDisplayLink();
    void stopLooping();

    std::weak_ptr<VideoPlayerDelegate> m_delegate;
    std::shared_ptr<AVPlayerItemVideoOutput> m_playerItemVideoOutput;
    std::shared_ptr<CADisplayLink> m_displayLink;
    bool m_loop { true };
    struct LoopObserver {
        const void* filter;
        NSNotificationObserverToken token;
    };
    std::vector<LoopObserver> m_loopObservers;
};

}
