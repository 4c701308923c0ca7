/*
 * Turns a video's displayed size into a renderer orientation and delivers it on the main queue
 * once the asset has loaded. turnRenderer applies that orientation and rebuilds the vertex data
 * only when the orientation actually changes.
 */
#include "Tavik/VideoProcessing/VideoOrientation.h"

#include "AVFoundation/AVAsset.h"
#include "Foundation/Dispatch.h"
#include "QuillhammerComponents/media/AVAssetExtensions.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/helpers/VSRenderer.h"

namespace tavik {

int videoOrientation(const std::optional<CGSize>& size)
{
    // A square size, such as 500 × 500, counts as landscape because the test is height <= width.
    return !size || size->height <= size->width ? VSRenderer::landscapeLeft : VSRenderer::portrait;
}

void loadVideoOrientation(const std::shared_ptr<AVAsset>& asset, std::function<void(int orientation)> apply)
{
    quillhammer::load(asset, [asset, apply = std::move(apply)] {
        dispatch_async(dispatch_get_main_queue(), [asset, apply] { apply(videoOrientation(quillhammer::size(*asset))); });
    });
}

}

namespace tavik {

void turnRenderer(VSRenderer& renderer, int orientation)
{
    // A frame drawn before the size was known was fitted for the other orientation.
    if (orientation != renderer.orientation())
        renderer.resetVertexData();
    renderer.setOrientation(orientation);
}

}
