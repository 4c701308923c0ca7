#pragma once

#include "AVFoundation/AVPlayerItem.h"
#include "CoreMedia/CMTime.h"
#include "Foundation/NSURL.h"

#include <memory>

class NSTimer;

// Plays one item at a time on the one Clock. When playback reaches the item's end the player
// stops there and posts AVPlayerItemDidPlayToEndTimeNotification on the main run loop.
// Main thread only.
class AVPlayer : public std::enable_shared_from_this<AVPlayer> {
public:
    static std::shared_ptr<AVPlayer> make();
    static std::shared_ptr<AVPlayer> make(const NSURL& url);
    static std::shared_ptr<AVPlayer> make(std::shared_ptr<AVPlayerItem> item);
    // The platform's spellings of make().
    static std::shared_ptr<AVPlayer> playerWithURL(const NSURL& url) { return make(url); }
    static std::shared_ptr<AVPlayer> playerWithPlayerItem(std::shared_ptr<AVPlayerItem> item) { return make(std::move(item)); }

    AVPlayer();
    explicit AVPlayer(const NSURL& url);
    explicit AVPlayer(std::shared_ptr<AVPlayerItem> item);
    virtual ~AVPlayer();
    AVPlayer(const AVPlayer&) = delete;
    AVPlayer& operator=(const AVPlayer&) = delete;

    const std::shared_ptr<AVPlayerItem>& currentItem() const { return m_currentItem; }
    // The new item goes on at its own position, at the player's rate.
    void replaceCurrentItemWithPlayerItem(std::shared_ptr<AVPlayerItem> item);

    virtual void play();
    virtual void pause();
    // 1 while playing (or the rate set), 0 when paused or stopped at the end.
    float rate() const { return m_rate; }
    // Plays at `rate` times normal speed from the current position; 0 pauses.
    void setRate(float rate);
    // This kit's players make no sound; the flag is kept for those who ask.
    bool isMuted() const { return m_muted; }
    void setMuted(bool muted) { m_muted = muted; }
    void seekToTime(CMTime time);
    // The current item's position; zero without an item.
    CMTime currentTime() const;

protected:
    // After every change of the rate: play, pause, setRate, and the stop at the item's end.
    virtual void rateDidChange() { }

private:
    void scheduleEndOfItem();
    void cancelEndOfItem();
    void didPlayToEndOfItem();

    std::shared_ptr<AVPlayerItem> m_currentItem;
    float m_rate { 0 };
    bool m_muted { false };
    std::shared_ptr<NSTimer> m_endTimer;
};
