#pragma once

#include <memory>

class CGImage;
class MTLTexture;

namespace tavik {

class VSContext;
class VSScript;
struct VSRuntime;

// Runs frames through one compiled script outside any screen, for tools, tests and benchmarks:
// the Home screen's frame cycle without drawing.
class FilterFrameRenderer {
public:
    explicit FilterFrameRenderer(const VSScript& script);
    ~FilterFrameRenderer();

    // The script's result for `source`, or null when the pipeline leaves nothing. The texture
    // belongs to the context's pool: the next frame may overwrite it.
    std::shared_ptr<MTLTexture> render(std::shared_ptr<MTLTexture> source);
    // The same, copied out as a picture.
    std::shared_ptr<CGImage> renderImage(const CGImage& source);

    std::size_t nodeCount() const;

private:
    std::shared_ptr<VSContext> m_context;
    std::unique_ptr<VSRuntime> m_runtime;
};

// Pictures to textures and back; both are BGRA bytes. Null for a picture the device refuses.
std::shared_ptr<MTLTexture> makeTexture(const CGImage& image);
std::shared_ptr<CGImage> makeImage(const MTLTexture& texture);

}
