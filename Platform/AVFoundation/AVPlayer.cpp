/*
 * Drives an item's time line from the player's rate and arranges a one-shot timer on the main run
 * loop for the moment playback would reach the item's end. Every change of rate, item or position
 * runs in the same order: cancel the pending end timer, re-anchor the item's time line with
 * setTimeline or seek, then schedule a new timer from the time left. When the timer fires, the
 * player stops at the duration, reports the rate change and posts the end notification. The timer
 * captures only a weak pointer, so a destroyed player is never called back.
 */
#include "AVFoundation/AVPlayer.h"

#include "Foundation/Clock.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSTimer.h"

std::shared_ptr<AVPlayer> AVPlayer::make() { return std::make_shared<AVPlayer>(); }

std::shared_ptr<AVPlayer> AVPlayer::make(const NSURL& url) { return std::make_shared<AVPlayer>(url); }

std::shared_ptr<AVPlayer> AVPlayer::make(std::shared_ptr<AVPlayerItem> item)
{
    return std::make_shared<AVPlayer>(std::move(item));
}

AVPlayer::AVPlayer() = default;

AVPlayer::AVPlayer(const NSURL& url)
    : m_currentItem(AVPlayerItem::make(url))
{
}

AVPlayer::AVPlayer(std::shared_ptr<AVPlayerItem> item)
    : m_currentItem(std::move(item))
{
}

AVPlayer::~AVPlayer()
{
    // Freezes the item at its current position with rate 0, so it stops advancing once this player
    // no longer drives it.
    cancelEndOfItem();
    if (m_currentItem)
        m_currentItem->setTimeline(m_currentItem->currentTime(), 0);
}

void AVPlayer::replaceCurrentItemWithPlayerItem(std::shared_ptr<AVPlayerItem> item)
{
    // The same item, including null replacing null, changes nothing and keeps the pending end
    // timer.
    if (item == m_currentItem)
        return;
    cancelEndOfItem();
    // The item left behind keeps its position.
    if (m_currentItem)
        m_currentItem->setTimeline(m_currentItem->currentTime(), 0);
    m_currentItem = std::move(item);
    if (m_currentItem)
        m_currentItem->setTimeline(m_currentItem->currentTime(), m_rate);
    scheduleEndOfItem();
}

void AVPlayer::play()
{
    setRate(1);
}

void AVPlayer::pause()
{
    setRate(0);
}

void AVPlayer::setRate(float rate)
{
    // The time line and timer are rebuilt even for an unchanged rate, but rateDidChange fires only
    // on a real change.
    bool changed = rate != m_rate;
    m_rate = rate;
    cancelEndOfItem();
    if (m_currentItem)
        m_currentItem->setTimeline(m_currentItem->currentTime(), rate);
    scheduleEndOfItem();
    if (changed)
        rateDidChange();
}

void AVPlayer::seekToTime(CMTime time)
{
    if (!m_currentItem || !time.isNumeric())
        return;
    cancelEndOfItem();
    m_currentItem->seek(time, m_rate);
    scheduleEndOfItem();
}

CMTime AVPlayer::currentTime() const
{
    return m_currentItem ? m_currentItem->currentTime() : kCMTimeZero;
}

// A player already at the end posts nothing more until it is moved back.
void AVPlayer::scheduleEndOfItem()
{
    if (!m_currentItem || m_rate <= 0)
        return;
    double remaining = CMTimeGetSeconds(CMTimeSubtract(m_currentItem->duration(), m_currentItem->currentTime()));
    if (!(remaining > 0))
        return;
    std::weak_ptr<AVPlayer> weakSelf = weak_from_this();
    // The delay is in host seconds, so it scales with the rate: 10 s left at rate 2 fires after 5
    // s.
    m_endTimer = NSTimer::make(remaining / m_rate, false, [weakSelf](NSTimer&) {
        if (auto self = weakSelf.lock())
            self->didPlayToEndOfItem();
    });
    NSRunLoop::main()->addTimer(m_endTimer);
}

void AVPlayer::cancelEndOfItem()
{
    if (auto timer = std::move(m_endTimer))
        timer->invalidate();
}

void AVPlayer::didPlayToEndOfItem()
{
    m_endTimer.reset();
    auto item = m_currentItem;
    if (!item)
        return;
    m_rate = 0;
    item->setTimeline(item->duration(), 0);
    rateDidChange();
    NSNotificationCenter::defaultCenter()->post(AVPlayerItemDidPlayToEndTimeNotification, item.get());
}
