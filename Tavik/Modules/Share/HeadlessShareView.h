#pragma once

#include "MetalKit/MTKView.h"
#include "Tavik/Modules/Share/ShareContracts.h"

#include <optional>
#include <vector>

namespace tavik {

// The Share screen's view without a window: a paused preview that the export loop draws into,
// and a record of what the presenter asked of it.
class HeadlessShareView : public ShareViewControllerContract, public MTKViewDelegate {
public:
    static std::shared_ptr<HeadlessShareView> make(CGSize previewSize = { 180, 320 });
    explicit HeadlessShareView(std::shared_ptr<MTKView> metalView);

    std::shared_ptr<MTKView> metalView() const override { return m_metalView; }
    void showShareSheet(const NSURL& url) override { m_sharedURLs.push_back(url); }
    void exportFinished() override { ++m_exportFinishedCount; }

    // Only the export loop draws the preview.
    void mtkViewDrawableSizeWillChange(MTKView&, CGSize) override { }
    void drawInMTKView(MTKView&) override { }

    int exportFinishedCount() const { return m_exportFinishedCount; }
    const std::vector<NSURL>& sharedURLs() const { return m_sharedURLs; }

private:
    std::shared_ptr<MTKView> m_metalView;
    int m_exportFinishedCount { 0 };
    std::vector<NSURL> m_sharedURLs;
};

}
