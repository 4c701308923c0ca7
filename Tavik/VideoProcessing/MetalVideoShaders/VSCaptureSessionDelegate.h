#pragma once

#include <memory>

class CMSampleBuffer;
class MTLTexture;
struct CMTime;

namespace tavik {

class VSCaptureSession;

// Receives the textures a camera capture session makes from its frames.
class VSCaptureSessionDelegate {
public:
    virtual ~VSCaptureSessionDelegate() = default;

    virtual void captureSessionDidOutput(VSCaptureSession& session, std::shared_ptr<MTLTexture> texture,
        std::shared_ptr<CMSampleBuffer> sampleBuffer, const CMTime& time)
        = 0;
};

}
