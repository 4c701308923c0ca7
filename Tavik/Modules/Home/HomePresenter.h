#pragma once

#include "AVFoundation/AVPlayerItem.h"
#include "CoreVideo/CVMetalTextureCache.h"
#include "Foundation/NSURL.h"
#include "Tavik/Modules/Home/HomeContracts.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSRuntime.h"
#include "Tavik/VideoProcessing/VideoPlayer.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace tavik {

class VSContext;
class VSRenderer;
class VSScript;

// The Home screen's logic: plays the video in a loop through the selected filter's compiled
// script into the view's Metal view, and opens the picker and the Share screen. Main thread only.
class HomePresenter final : public HomePresenterContract,
                            public VideoPlayerDelegate,
                            public std::enable_shared_from_this<HomePresenter> {
public:
    // Stops the program when the sample video is missing or there is no Metal device.
    static std::shared_ptr<HomePresenter> make(std::shared_ptr<HomeInteractorContract> interactor,
        std::shared_ptr<HomeRouterContract> router);
    HomePresenter(std::shared_ptr<HomeInteractorContract> interactor, std::shared_ptr<HomeRouterContract> router);
    ~HomePresenter() override;

    std::shared_ptr<HomeViewControllerContract> viewController() const { return m_viewController.lock(); }
    void setViewController(std::weak_ptr<HomeViewControllerContract> view) { m_viewController = std::move(view); }
    const std::shared_ptr<HomeInteractorContract>& interactor() const { return m_interactor; }
    const std::shared_ptr<HomeRouterContract>& router() const { return m_router; }
    const NSURL& videoURL() const { return m_videoURL; }

    const std::optional<std::vector<MetalShader>>& shaders() const { return m_shaders; }
    // Rebuilds the scripts and the carousel, on every assignment.
    void setShaders(std::optional<std::vector<MetalShader>> shaders);
    const std::optional<std::vector<std::shared_ptr<VSScript>>>& shaderScripts() const { return m_shaderScripts; }

    const std::shared_ptr<VSContext>& context() const { return m_context; }
    const std::optional<VSRuntime>& runtime() const { return m_runtime; }
    const std::optional<double>& inputTime() const { return m_inputTime; }
    VSRenderer& renderer();
    const CVMetalTextureCacheRef& textureCache() const { return m_textureCache; }
    const std::shared_ptr<AVPlayerItem>& currentItem() const { return m_currentItem; }
    const std::shared_ptr<VideoPlayer>& videoPlayer() const { return m_videoPlayer; }
    // Frames whose filtering and drawing the device has not finished yet.
    int framesOnDevice() const { return m_framesOnDevice->load(); }

    void viewDidLoad() override;
    void shareFilter(const NSIndexPath& indexPath) override;
    void importVideo() override;
    void playVideo(const NSURL& url) override;
    void draw(MTKView& view) override;
    void selectFilter(long index) override;

    void videoPlayerDidOutput(VideoPlayer& player, const CVPixelBufferRef& buffer, double time) override;
    // The preview draws at the display's rate only while the video plays; stopped, it draws
    // what still arrives on request, and its display link rests.
    void videoPlayerDidChangeRate(VideoPlayer& player) override;

private:
    // What the filters' time closure reads: the last frame's time, while this presenter lives.
    std::function<float()> timeFunction();

    std::weak_ptr<HomeViewControllerContract> m_viewController;
    std::shared_ptr<HomeInteractorContract> m_interactor;
    std::shared_ptr<HomeRouterContract> m_router;
    NSURL m_videoURL;
    std::optional<std::vector<MetalShader>> m_shaders;
    std::optional<std::vector<std::shared_ptr<VSScript>>> m_shaderScripts;
    std::shared_ptr<VSContext> m_context;
    std::optional<VSRuntime> m_runtime;
    std::optional<double> m_inputTime;
    std::unique_ptr<VSRenderer> m_renderer;
    CVMetalTextureCacheRef m_textureCache;
    std::shared_ptr<AVPlayerItem> m_currentItem;
    std::shared_ptr<VideoPlayer> m_videoPlayer;
    // Counted down on the device thread when a frame's drawing completes.
    std::shared_ptr<std::atomic<int>> m_framesOnDevice { std::make_shared<std::atomic<int>>(0) };
};

}
