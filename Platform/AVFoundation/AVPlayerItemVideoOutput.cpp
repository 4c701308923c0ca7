/*
 * Lets a caller poll the item it is attached to for the picture at a given time and tell whether
 * it differs from the last one handed out. The attachment is a weak pointer set by
 * AVPlayerItem::addOutput, so a detached or destroyed item yields an invalid time, false or null.
 * Novelty is judged by the item's seek count and the frame time recorded when a buffer is copied
 * out.
 */
#include "AVFoundation/AVPlayerItemVideoOutput.h"

#include "AVFoundation/AVPlayerItem.h"

std::shared_ptr<AVPlayerItemVideoOutput> AVPlayerItemVideoOutput::make(Value pixelBufferAttributes)
{
    return std::make_shared<AVPlayerItemVideoOutput>(std::move(pixelBufferAttributes));
}

AVPlayerItemVideoOutput::AVPlayerItemVideoOutput(Value pixelBufferAttributes)
    : m_pixelBufferAttributes(std::move(pixelBufferAttributes))
{
}

bool AVPlayerItemVideoOutput::deliversPictures() const
{
    const Value& format = m_pixelBufferAttributes[kCVPixelBufferPixelFormatTypeKey];
    // Attributes without a pixel format are served the default BGRA pictures.
    if (format.isNull())
        return true;
    auto code = format.integerValue();
    return code && *code == kCVPixelFormatType_32BGRA;
}

CMTime AVPlayerItemVideoOutput::itemTimeForHostTime(double hostTime) const
{
    auto item = m_item.lock();
    return item ? item->timeAtHostTime(hostTime) : kCMTimeInvalid;
}

bool AVPlayerItemVideoOutput::hasNewPixelBufferForItemTime(CMTime itemTime)
{
    auto item = m_item.lock();
    if (!item || !deliversPictures())
        return false;
    auto frame = item->frameAt(itemTime);
    if (!frame)
        return false;
    return !m_lastHandedOut || m_lastHandedOut->seekCount != item->seekCount()
        || CMTimeCompare(m_lastHandedOut->time, frame->time) != 0;
}

CVPixelBufferRef AVPlayerItemVideoOutput::copyPixelBufferForItemTime(CMTime itemTime, CMTime* itemTimeForDisplay)
{
    auto item = m_item.lock();
    if (!item || !deliversPictures())
        return nullptr;
    auto frame = item->frameAt(itemTime);
    if (!frame)
        return nullptr;
    // Only copying updates this record; hasNewPixelBufferForItemTime just looks, so repeated polls
    // stay true until a picture is taken.
    m_lastHandedOut = HandedOut { item->seekCount(), frame->time };
    if (itemTimeForDisplay)
        *itemTimeForDisplay = frame->time;
    return std::move(frame->buffer);
}
