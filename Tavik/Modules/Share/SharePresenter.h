#pragma once

#include "CoreMedia/CMTime.h"
#include "CoreVideo/CVMetalTextureCache.h"
#include "Foundation/NSURL.h"
#include "Tavik/Modules/Share/MovieExport.h"
#include "Tavik/Modules/Share/ShareContracts.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSRuntime.h"
#include "Tavik/VideoProcessing/VideoPlayer.h"

#include <functional>
#include <memory>
#include <optional>

namespace tavik {

class VSContext;
class VSRenderer;
class VSScript;

// The Share screen's logic: renders the whole video through the filter's script into a movie
// (a MovieExport), showing each frame in the view's preview as it is written.
class SharePresenter : public SharePresenterContract,
                       public VideoPlayerDelegate,
                       public std::enable_shared_from_this<SharePresenter> {
public:
    static std::shared_ptr<SharePresenter> make(NSURL videoURL, std::shared_ptr<const VSScript> shaderScript);
    SharePresenter(NSURL videoURL, std::shared_ptr<const VSScript> shaderScript);
    ~SharePresenter() override;

    std::shared_ptr<ShareViewControllerContract> viewController() const { return m_viewController.lock(); }
    void setViewController(std::weak_ptr<ShareViewControllerContract> view) { m_viewController = std::move(view); }
    const std::shared_ptr<ShareRouterContract>& router() const { return m_router; }
    void setRouter(std::shared_ptr<ShareRouterContract> router) { m_router = std::move(router); }

    const NSURL& videoURL() const { return m_videoURL; }
    const std::shared_ptr<const VSScript>& shaderScript() const { return m_shaderScript; }
    const std::optional<NSURL>& exportURL() const { return m_exportURL; }
    bool isExporting() const { return m_isExporting; }
    std::shared_ptr<VSVideoReader> reader() const { return m_export ? m_export->reader() : nullptr; }
    std::shared_ptr<VSVideoWriter> writer() const { return m_export ? m_export->writer() : nullptr; }
    // The running or ended export; its outcome is the one answer to how the export went.
    const std::shared_ptr<MovieExport>& currentExport() const { return m_export; }
    // Where exports go; none (the default) lets the writer choose its file in the documents folder.
    void setExportDestination(std::optional<NSURL> destination) { m_exportDestination = std::move(destination); }
    // Called on the main queue once the current export has its outcome, before the view is told.
    void setExportEndObserver(std::function<void(const MovieExportOutcome&)> observer)
    {
        m_exportEndObserver = std::move(observer);
    }
    // Ends the running export with a Cancelled outcome; its temporary file is removed.
    void cancelExport(std::string reason = "the export was cancelled");
    const std::shared_ptr<VSContext>& context() const { return m_context; }
    double inputTime() const { return m_inputTime; }
    const std::shared_ptr<VideoPlayer>& videoPlayer() const { return m_videoPlayer; }
    VSRenderer& renderer();

    // Frames appended to the movie by the current export, and a callback after each one, for
    // showing progress.
    std::size_t framesWritten() const { return m_framesWritten; }
    void setFrameWrittenObserver(std::function<void(std::size_t framesWritten, double time)> observer)
    {
        m_frameWrittenObserver = std::move(observer);
    }

    void viewDidLoad() override;
    void exportOrShare() override;
    void shareOnInstagram() override;
    void startExport();
    // The Instagram Stories hand-over: the movie as the one general-pasteboard item, expiring
    // after five minutes. False, and the pasteboard untouched, when the movie cannot be read.
    static bool copyStoryToPasteboard(const NSURL& movie);

    // This screen's player never gets an item, so no picture arrives here.
    void videoPlayerDidOutput(VideoPlayer&, const CVPixelBufferRef&, double) override { }

private:
    void showInPreview(const VSTexture& texture);
    void exportDidEnd(const MovieExportOutcome& outcome);
    void prepareVideo();

    std::weak_ptr<ShareViewControllerContract> m_viewController;
    std::shared_ptr<ShareRouterContract> m_router;
    NSURL m_videoURL;
    std::optional<NSURL> m_exportURL;
    bool m_isExporting { false };
    std::shared_ptr<MovieExport> m_export;
    std::optional<NSURL> m_exportDestination;
    std::function<void(const MovieExportOutcome&)> m_exportEndObserver;
    std::shared_ptr<VSContext> m_context;
    std::optional<VSRuntime> m_runtime;
    double m_inputTime { 0 };
    std::unique_ptr<VSRenderer> m_renderer;
    CVMetalTextureCacheRef m_textureCache;
    std::shared_ptr<VideoPlayer> m_videoPlayer;
    std::shared_ptr<const VSScript> m_shaderScript;
    std::size_t m_framesWritten { 0 };
    std::function<void(std::size_t, double)> m_frameWrittenObserver;
};

}
