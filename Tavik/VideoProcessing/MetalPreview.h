#pragma once

#include "CoreVideo/CVMetalTextureCache.h"

#include <memory>

class MTKView;
class MTKViewDelegate;

namespace tavik {

class VSContext;

// Readies a screen's video preview: a texture cache for the context's device in `cache` and, when
// the screen has a Metal view, that device and `delegate` for the view and the view's pixel format
// for the context, so that a renderer made afterwards draws in it. False, with the view left as it
// was, when no cache can be made.
bool prepareMetalPreview(VSContext& context, CVMetalTextureCacheRef& cache, const std::shared_ptr<MTKView>& metalView,
    const std::shared_ptr<MTKViewDelegate>& delegate);

}
