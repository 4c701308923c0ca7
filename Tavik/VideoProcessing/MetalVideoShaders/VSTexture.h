#pragma once

#include <memory>

class CMSampleBuffer;
class MTLTexture;

namespace tavik {

// One texture on the context's stack or in its pool. Records are the same texture when their
// identities are: −1 for a source frame, the pool index otherwise.
struct VSTexture {
    std::shared_ptr<MTLTexture> texture;
    int identity { -1 };
    // The media sample the texture was made from, kept alive as long as the record.
    std::shared_ptr<CMSampleBuffer> sampleBuffer;

    bool operator==(const VSTexture& other) const { return identity == other.identity; }
};

}
