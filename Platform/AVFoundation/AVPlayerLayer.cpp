/*
 * Shows a player's current picture as the layer's contents, driven by a display link on the main
 * run loop. On each refresh the layer makes sure a BGRA output is attached to the player's current
 * item, asks it for the item time now and requests display when the picture has changed or none
 * has been shown yet. display then copies that picture and turns it into an image. The display
 * link holds the layer weakly, and the output is replaced whenever the player's item changes.
 */
#include "AVFoundation/AVPlayerLayer.h"

#include "AVFoundation/AVPlayerItem.h"
#include "AVFoundation/AVPlayerItemVideoOutput.h"
#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "QuartzCore/CADisplayLink.h"

#include <cstring>

namespace {

CALayerContentsGravity contentsGravityFor(const std::string& videoGravity)
{
    if (videoGravity == AVLayerVideoGravityResizeAspectFill)
        return CALayerContentsGravity::ResizeAspectFill;
    if (videoGravity == AVLayerVideoGravityResize)
        return CALayerContentsGravity::Resize;
    // Any unrecognised gravity string falls back to aspect fit.
    return CALayerContentsGravity::ResizeAspect;
}

// The pictures are opaque BGRA, which is what an image holds once the row padding is gone.
CGImageRef imageFromPixelBuffer(const CVPixelBuffer& buffer)
{
    auto image = CGImage::make(buffer.width(), buffer.height());
    if (!image || !buffer.baseAddress())
        return nullptr;
    // Rows are copied one at a time with the image's row length, dropping any padding the buffer
    // puts after each row.
    for (std::size_t y = 0; y < buffer.height(); ++y)
        std::memcpy(image->row(y), buffer.baseAddress() + y * buffer.bytesPerRow(), image->bytesPerRow());
    return image;
}

}

std::shared_ptr<AVPlayerLayer> AVPlayerLayer::make(std::shared_ptr<AVPlayer> player)
{
    auto layer = std::make_shared<AVPlayerLayer>();
    layer->setPlayer(std::move(player));
    return layer;
}

AVPlayerLayer::AVPlayerLayer()
{
    setContentsGravity(contentsGravityFor(m_videoGravity));
}

AVPlayerLayer::~AVPlayerLayer()
{
    if (m_displayLink)
        m_displayLink->invalidate();
}

void AVPlayerLayer::setPlayer(std::shared_ptr<AVPlayer> player)
{
    m_player = std::move(player);
    // Clearing the output makes attachOutput build a fresh one for the new player's item at the
    // next refresh.
    m_output = nullptr;
    m_outputItem.reset();
    m_readyForDisplay = false;
    // The link is made once and kept if the player is later set to null; refresh then returns at
    // attachOutput.
    if (m_player && !m_displayLink) {
        // shared_from_this needs the layer already owned by a shared_ptr, as make() arranges
        // before calling setPlayer.
        std::weak_ptr<AVPlayerLayer> weakSelf = std::static_pointer_cast<AVPlayerLayer>(shared_from_this());
        m_displayLink = CADisplayLink::make([weakSelf](CADisplayLink&) {
            if (auto self = weakSelf.lock())
                self->refresh();
        });
        m_displayLink->addToRunLoop(NSRunLoop::main());
    }
    setNeedsDisplay();
}

void AVPlayerLayer::setVideoGravity(const std::string& gravity)
{
    m_videoGravity = gravity;
    setContentsGravity(contentsGravityFor(gravity));
}

// An output follows the player's current item: a new item gets a new output.
bool AVPlayerLayer::attachOutput()
{
    auto item = m_player ? m_player->currentItem() : nullptr;
    if (!item)
        return false;
    // The same item keeps its output and so its last-handed-out record, and unchanged pictures are
    // not redrawn.
    if (m_output && m_outputItem.lock() == item)
        return true;
    m_output = AVPlayerItemVideoOutput::make(Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA } }));
    item->addOutput(m_output);
    m_outputItem = item;
    m_readyForDisplay = false;
    return true;
}

void AVPlayerLayer::refresh()
{
    if (!attachOutput())
        return;
    CMTime itemTime = m_output->itemTimeForHostTime(Clock::seconds());
    // The second test keeps requesting display until a picture of this item has actually been set
    // as contents.
    if (m_output->hasNewPixelBufferForItemTime(itemTime) || !m_readyForDisplay)
        setNeedsDisplay();
}

void AVPlayerLayer::display()
{
    CALayer::display();
    if (!attachOutput())
        return;
    CMTime itemTime = m_output->itemTimeForHostTime(Clock::seconds());
    if (auto buffer = m_output->copyPixelBufferForItemTime(itemTime, nullptr)) {
        if (auto image = imageFromPixelBuffer(*buffer)) {
            setContents(image);
            m_readyForDisplay = true;
        }
    }
}
