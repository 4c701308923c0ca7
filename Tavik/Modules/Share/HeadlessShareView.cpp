/*
 * Builds a window-less share view around a paused Metal preview at scale 1, so its drawable has as
 * many pixels as the size has points.
 */
#include "Tavik/Modules/Share/HeadlessShareView.h"

namespace tavik {

std::shared_ptr<HeadlessShareView> HeadlessShareView::make(CGSize previewSize)
{
    auto metalView = MTKView::make({ 0, 0, previewSize.width, previewSize.height }, nullptr);
    metalView->setContentScaleFactor(1);
    metalView->setPaused(true);
    return std::make_shared<HeadlessShareView>(std::move(metalView));
}

HeadlessShareView::HeadlessShareView(std::shared_ptr<MTKView> metalView)
    : m_metalView(std::move(metalView))
{
}

}
