#pragma once

#include "CoreVideo/CVMetalTextureCache.h"
#include "MetalKit/MTKView.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/helpers/VSRenderer.h"

#include <memory>

namespace tavik {

class VSContext;

// Readies a screen's video preview: a texture cache for the context's device in `cache` and, when
// the screen has a Metal view, that device and `delegate` for the view and the view's pixel format
// for the context, so that a renderer made afterwards draws in it. False, with the view left as it
// was, when no cache can be made.
bool prepareMetalPreview(VSContext& context, CVMetalTextureCacheRef& cache, const std::shared_ptr<MTKView>& metalView,
    const std::shared_ptr<MTKViewDelegate>& delegate);

// The same for a screen's presenter: its view controller's Metal view, with the controller as the
// view's delegate, and its renderer, made in the view's pixel format, starting as stored.
template<typename Presenter>
bool prepareMetalPreview(Presenter& presenter, CVMetalTextureCacheRef& cache)
{
    auto view = presenter.viewController();
    if (!prepareMetalPreview(*presenter.context(), cache, view ? view->metalView() : nullptr,
            std::dynamic_pointer_cast<MTKViewDelegate>(view)))
        return false;
    presenter.renderer().setOrientation(VSRenderer::landscapeLeft);
    return true;
}

}
