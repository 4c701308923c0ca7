/*
 * Binds a screen's preview to the context's device. The texture cache is made first, and if that
 * fails the function returns false before the view is touched. Otherwise the view gets the device
 * and delegate, and the context takes the view's pixel format; without a view, success needs only
 * the cache.
 */
#include "Tavik/VideoProcessing/MetalPreview.h"

#include "MetalKit/MTKView.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"

namespace tavik {

bool prepareMetalPreview(VSContext& context, CVMetalTextureCacheRef& cache, const std::shared_ptr<MTKView>& metalView,
    const std::shared_ptr<MTKViewDelegate>& delegate)
{
    if (CVMetalTextureCacheCreate(context.device(), &cache) != kCVReturnSuccess || !cache)
        return false;
    if (metalView) {
        metalView->setDevice(context.device());
        metalView->setDelegate(delegate);
        context.setPixelFormat(metalView->colorPixelFormat());
    }
    return true;
}

}
