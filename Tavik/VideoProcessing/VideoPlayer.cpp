/*
 * Drives playback on the main thread and pulls each decoded picture on the display's refresh.
 * setItem gives each new item a BGRA output and a paused display link, and play and rateDidChange
 * wake or rest that link. readBuffer is the link's callback: it copies the picture due at the next
 * refresh and passes it to the delegate. Looping is a set of end-of-item observers, one per item
 * filter, which stopLooping and the destructor remove together.
 */
#include "Tavik/VideoProcessing/VideoPlayer.h"

#include "AVFoundation/AVPlayerItemVideoOutput.h"
#include "CoreVideo/CVReturn.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSThread.h"
#include "QuartzCore/CADisplayLink.h"

namespace tavik {

std::shared_ptr<VideoPlayer> VideoPlayer::make() { return std::make_shared<VideoPlayer>(); }

std::shared_ptr<VideoPlayer> VideoPlayer::make(const NSURL& url) { return std::make_shared<VideoPlayer>(url); }

std::shared_ptr<VideoPlayer> VideoPlayer::make(std::shared_ptr<AVPlayerItem> item)
{
    return std::make_shared<VideoPlayer>(std::move(item));
}

VideoPlayer::VideoPlayer() = default;

VideoPlayer::VideoPlayer(const NSURL& url)
    : AVPlayer(url)
{
}

VideoPlayer::VideoPlayer(std::shared_ptr<AVPlayerItem> item)
    : AVPlayer(std::move(item))
{
}

// The run loop would otherwise go on firing a link whose target is gone, and the notification
// centre would keep a handler for nobody.
VideoPlayer::~VideoPlayer()
{
    if (m_displayLink)
        m_displayLink->invalidate();
    stopLooping();
}

void VideoPlayer::setLoop(bool loop)
{
    NSThread::assertMainThread();
    m_loop = loop;
    if (!loop) {
        stopLooping();
        return;
    }
    // Each setting adds the current item's filter; the same filter twice would only restart twice.
    const void* filter = currentItem().get();
    for (const auto& observer : m_loopObservers) {
        if (observer.filter == filter)
            return;
    }
    // The handler holds only a weak reference, so a notification that arrives after the player is
    // gone restarts nothing. shared_from_this needs the player to be owned by a shared_ptr, which
    // make() provides.
    std::weak_ptr<VideoPlayer> weakSelf = std::static_pointer_cast<VideoPlayer>(shared_from_this());
    auto token = NSNotificationCenter::defaultCenter()->addObserver(AVPlayerItemDidPlayToEndTimeNotification, filter,
        dispatch_get_main_queue(), [weakSelf](const NSNotification&) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->seekToTime(kCMTimeZero);
            self->play();
        });
    m_loopObservers.push_back({ filter, token });
}

// Every registration goes, not only the last: a handler left behind would go on restarting.
void VideoPlayer::stopLooping()
{
    for (const auto& observer : m_loopObservers)
        NSNotificationCenter::defaultCenter()->removeObserver(observer.token);
    m_loopObservers.clear();
}

void VideoPlayer::setItem(std::shared_ptr<AVPlayerItem> item)
{
    NSThread::assertMainThread();
    if (!item) {
        // The previous output and display link are left as they are, so readBuffer keeps polling
        // the old output.
        replaceCurrentItemWithPlayerItem(nullptr);
        return;
    }
    m_playerItemVideoOutput = AVPlayerItemVideoOutput::make(
        Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA } }));
    item->addOutput(m_playerItemVideoOutput);
    replaceCurrentItemWithPlayerItem(std::move(item));
    // The old link is invalidated before it is replaced, so its run loop stops calling readBuffer
    // through it.
    if (m_displayLink)
        m_displayLink->invalidate();
    m_displayLink = makeDisplayLink();
    seekToTime(kCMTimeZero);
}

void VideoPlayer::play()
{
    NSThread::assertMainThread();
    // A player that never had setItem called gets its link here, on its first play.
    if (!m_displayLink)
        m_displayLink = makeDisplayLink();
    m_displayLink->setPaused(false);
    AVPlayer::play();
}

void VideoPlayer::rateDidChange()
{
    NSThread::assertMainThread();
    // Any nonzero rate keeps the link running, and rate 0 (paused, or stopped at the end) rests
    // it.
    if (m_displayLink)
        m_displayLink->setPaused(rate() == 0);
    if (auto delegate = m_delegate.lock())
        delegate->videoPlayerDidChangeRate(*this);
}

std::shared_ptr<CADisplayLink> VideoPlayer::makeDisplayLink()
{
    auto link = CADisplayLink::displayLinkWithTarget(std::static_pointer_cast<VideoPlayer>(shared_from_this()),
        &VideoPlayer::readBuffer);
    link->addToRunLoop(NSRunLoop::currentRunLoop(), NSDefaultRunLoopMode);
    // New links start paused; only play or a rate change wakes them.
    link->setPaused(true);
    return link;
}

void VideoPlayer::readBuffer(CADisplayLink& link)
{
    NSThread::assertMainThread();
    auto output = m_playerItemVideoOutput;
    if (!output)
        return;
    // Pictures are chosen for the refresh about to be shown, not the one just gone.
    CMTime itemTime = output->itemTimeForHostTime(link.timestamp() + link.duration());
    // With 30 fps video on a 60 Hz screen, a new picture appears on about every second tick, so
    // roughly half the ticks return here.
    if (!output->hasNewPixelBufferForItemTime(itemTime))
        return;
    CVPixelBufferRef buffer = output->copyPixelBufferForItemTime(itemTime, nullptr);
    if (!buffer)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->videoPlayerDidOutput(*this, buffer, CMTimeGetSeconds(itemTime));
}

}
