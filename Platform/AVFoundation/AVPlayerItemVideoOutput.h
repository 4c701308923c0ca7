#pragma once

#include "CoreMedia/CMTime.h"
#include "CoreVideo/CVPixelBuffer.h"
#include "Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>

class AVPlayerItem;

// Hands out the pictures of the item it is attached to, as BGRA pixel buffers, for whoever polls
// it on the screen's refresh. Attributes: {kCVPixelBufferPixelFormatTypeKey: kCVPixelFormatType_32BGRA};
// an output asked for another format gives no pictures.
class AVPlayerItemVideoOutput {
public:
    static std::shared_ptr<AVPlayerItemVideoOutput> make(Value pixelBufferAttributes);
    explicit AVPlayerItemVideoOutput(Value pixelBufferAttributes);

    const Value& pixelBufferAttributes() const { return m_pixelBufferAttributes; }

    // Where the item's time line is at `hostTime` (Clock seconds); invalid when not attached.
    CMTime itemTimeForHostTime(double hostTime) const;
    // True when the picture shown at `itemTime` is not the one this output last handed out, or
    // the item was sought since.
    bool hasNewPixelBufferForItemTime(CMTime itemTime);
    // The picture shown at `itemTime`, the caller's own reference; null when there is none.
    // `itemTimeForDisplay`, when given, receives the picture's presentation time.
    CVPixelBufferRef copyPixelBufferForItemTime(CMTime itemTime, CMTime* itemTimeForDisplay);

private:
    friend class AVPlayerItem;

    struct HandedOut {
        std::uint64_t seekCount;
        CMTime time;
    };

    bool deliversPictures() const;

    Value m_pixelBufferAttributes;
    std::weak_ptr<AVPlayerItem> m_item;
    std::optional<HandedOut> m_lastHandedOut;
};
