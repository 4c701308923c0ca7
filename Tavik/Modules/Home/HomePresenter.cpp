/*
 * Drives the Home preview: the looping player delivers pixel buffers on the main thread, each
 * becomes a Metal texture in the shared context, and draw() runs the selected filter's compiled
 * runtime and renders the result into the view. setShaders builds the carousel models and the
 * scripts in the same order, so a carousel index picks the script at that index. viewDidLoad must
 * come first: it registers for the player's output, prepares the texture cache and compiles the
 * first filter before playback starts.
 */
#include "Tavik/Modules/Home/HomePresenter.h"

#include "AVFoundation/AVAsset.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSThread.h"
#include "Foundation/Print.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLDevice.h"
#include "MetalKit/MTKView.h"
#include "QuillhammerComponents/Analytics/StoreReviewHelper.h"
#include "Tavik/VideoProcessing/MetalPreview.h"
#include "Tavik/VideoProcessing/MetalShaderScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/helpers/VSRenderer.h"
#include "Tavik/VideoProcessing/VideoOrientation.h"
#include "UIKit/SystemScreens/UINotificationFeedbackGenerator.h"

#include <cassert>
#include <cstdlib>

namespace tavik {

namespace {

// The bundled sample is what Home plays at first; without it the program stops rather than run
// with no video.
NSURL sampleVideoURL()
{
    auto url = NSBundle::mainBundle()->URLForResource("video", "mp4");
    if (!url) {
        print("HomePresenter: the sample video video.mp4 is missing from the bundle");
        std::abort();
    }
    return *url;
}

// With no system default device there is nothing to render into, so the program stops.
std::shared_ptr<VSContext> makeContext()
{
    auto device = MTLCreateSystemDefaultDevice();
    if (!device) {
        print("HomePresenter: no Metal device");
        std::abort();
    }
    return VSContext::make(std::move(device));
}

void playSuccessHaptic()
{
    UINotificationFeedbackGenerator().notificationOccurred(UINotificationFeedbackType::success);
}

}

std::shared_ptr<HomePresenter> HomePresenter::make(std::shared_ptr<HomeInteractorContract> interactor,
    std::shared_ptr<HomeRouterContract> router)
{
    return std::make_shared<HomePresenter>(std::move(interactor), std::move(router));
}

HomePresenter::HomePresenter(std::shared_ptr<HomeInteractorContract> interactor, std::shared_ptr<HomeRouterContract> router)
    : m_interactor(std::move(interactor))
    , m_router(std::move(router))
    , m_videoURL(sampleVideoURL())
    , m_context(makeContext())
    , m_videoPlayer(VideoPlayer::make())
{
    m_videoPlayer->setLoop(true);
}

HomePresenter::~HomePresenter() = default;

// Built on first use from the context's device and pixel format; later calls return the same
// renderer.
VSRenderer& HomePresenter::renderer()
{
    if (!m_renderer)
        m_renderer = std::make_unique<VSRenderer>(m_context->device(), m_context->pixelFormat());
    return *m_renderer;
}

std::function<float()> HomePresenter::timeFunction()
{
    // Held weakly: the scripts live in this presenter, and a strong hold would keep it forever.
    std::weak_ptr<HomePresenter> weakSelf = weak_from_this();
    return [weakSelf] {
        auto self = weakSelf.lock();
        return self && self->m_inputTime ? static_cast<float>(*self->m_inputTime) : 0.0f;
    };
}

// Model and script come from the same loop pass, so index i of the carousel matches index i of the
// scripts. A nullopt still leaves an engaged, empty script list and an empty carousel.
void HomePresenter::setShaders(std::optional<std::vector<MetalShader>> shaders)
{
    NSThread::assertMainThread();
    m_shaders = std::move(shaders);
    std::vector<HomeCellViewModel> viewModels;
    std::vector<std::shared_ptr<VSScript>> scripts;
    if (m_shaders) {
        for (MetalShader shader : *m_shaders) {
            viewModels.push_back({ std::string(thumbnailName(shader)) });
            scripts.push_back(makeShaderScript(shader, timeFunction()));
        }
    }
    m_shaderScripts = std::move(scripts);
    if (auto view = viewController())
        view->show(viewModels);
}

// The delegate is set before playback so the first output reaches this presenter. When the preview
// cannot be prepared, no filters load and nothing plays. The completion captures this raw because
// loadShaders calls it before returning; the first script is then compiled so the preview starts
// with the carousel's first filter.
void HomePresenter::viewDidLoad()
{
    NSThread::assertMainThread();
    m_videoPlayer->setDelegate(weak_from_this());
    if (!prepareMetalPreview(*this, m_textureCache))
        return;
    m_interactor->loadShaders([this](std::vector<MetalShader> shaders) { setShaders(std::move(shaders)); });
    if (m_shaderScripts && !m_shaderScripts->empty() && m_shaderScripts->front())
        m_runtime = m_shaderScripts->front()->compile(*m_context);
    playVideo(m_videoURL);
}

// The vertex data is reset and the context's frame closed so nothing from the previous video is
// drawn with the new one; the renderer is oriented once the asset has loaded, through a weak
// reference.
void HomePresenter::playVideo(const NSURL& url)
{
    NSThread::assertMainThread();
    renderer().resetVertexData();
    m_context->closeFrame();
    m_videoURL = url;
    auto asset = AVURLAsset::make(url);
    auto item = AVPlayerItem::make(asset);
    orientRendererWhenLoaded(asset, weak_from_this());
    m_currentItem = item;
    m_videoPlayer->setItem(item);
    m_videoPlayer->play();
    playSuccessHaptic();
}

// The time is stored even when no texture is made, so filters still read the latest video time. On
// a failed texture the cache is flushed and the context keeps its last input; a redraw is asked in
// every case.
void HomePresenter::videoPlayerDidOutput(VideoPlayer&, const CVPixelBufferRef& buffer, double time)
{
    NSThread::assertMainThread();
    m_inputTime = time;
    std::shared_ptr<MTLTexture> texture;
    CVMetalTextureRef cvTexture;
    if (m_textureCache && buffer
        && CVMetalTextureCacheCreateTextureFromImage(m_textureCache, buffer, m_context->pixelFormat(), buffer->width(),
               buffer->height(), 0, &cvTexture) == kCVReturnSuccess)
        texture = CVMetalTextureGetTexture(cvTexture);
    if (!texture)
        CVMetalTextureCacheFlush(m_textureCache);
    else
        m_context->set(texture, nullptr);
    if (auto view = viewController())
        view->setNeedsRedraw();
}

// The filter is committed on its own command buffer before the renderer draws the popped result on
// a second one. The counter is raised before commit so the completion handler cannot lower it
// first, and the handler holds the counter, not the presenter, so it stays valid however long the
// device takes.
void HomePresenter::draw(MTKView& view)
{
    NSThread::assertMainThread();
    if (!m_context->hasUpdate())
        return;
    // A preview not laid out yet has nothing to draw into: the frame waits for the next redraw.
    if (auto size = view.drawableSize(); !(size.width >= 1 && size.height >= 1))
        return;
    // One frame on the device at a time: a filter slower than the video keeps the newest frame
    // waiting here, and the context drops the ones in between, instead of a backlog building up.
    if (m_framesOnDevice->load() > 0)
        return;
    auto queue = m_context->commandQueue();
    if (m_runtime) {
        if (auto commandBuffer = m_runtime->encode(queue->commandBuffer(), *m_context))
            commandBuffer->commit();
    }
    auto result = m_context->pop();
    auto drawing = renderer().draw(queue->commandBuffer(), view, result ? result->texture : nullptr);
    if (drawing) {
        m_framesOnDevice->fetch_add(1);
        drawing->addCompletedHandler([framesOnDevice = m_framesOnDevice](const std::shared_ptr<MTLCommandBuffer>&) {
            framesOnDevice->fetch_sub(1);
        });
        drawing->commit();
    }
    m_context->closeFrame();
}

// An index outside the scripts, -1 included, clears the runtime so no filter runs; the haptic and
// the review prompt follow every selection, valid or not.
void HomePresenter::selectFilter(long index)
{
    NSThread::assertMainThread();
    bool valid = m_shaderScripts && index >= 0 && index < static_cast<long>(m_shaderScripts->size());
    const auto& script = valid ? (*m_shaderScripts)[static_cast<std::size_t>(index)] : nullptr;
    if (script)
        m_runtime = script->compile(*m_context);
    else
        m_runtime = std::nullopt;
    playSuccessHaptic();
    quillhammer::StoreReviewHelper::displayReviewPromptIfNeeded();
}

// A row outside the scripts or a null script shares nothing.
void HomePresenter::shareFilter(const NSIndexPath& indexPath)
{
    NSThread::assertMainThread();
    if (!m_shaderScripts || indexPath.row() < 0 || indexPath.row() >= static_cast<long>(m_shaderScripts->size()))
        return;
    if (const auto& script = (*m_shaderScripts)[static_cast<std::size_t>(indexPath.row())])
        m_router->showShare(m_videoURL, script);
}

void HomePresenter::importVideo()
{
    NSThread::assertMainThread();
    m_router->presentVideoPicker();
}

}
