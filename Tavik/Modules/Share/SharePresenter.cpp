/*
 * Runs the Share screen's export and relays its progress. Once the view loads, the presenter
 * prepares the Metal preview, compiles the script once, orients the renderer and starts a
 * MovieExport. Each export's observers hold the presenter weakly and feed back the read time, the
 * filtered frame for the preview, the written count and finally the outcome. A new export, or the
 * presenter's destruction, first clears the old export's observers and then cancels it, so only
 * the current export ever reports here. A successful outcome becomes exportURL, which the share
 * targets then use.
 */
#include "Tavik/Modules/Share/SharePresenter.h"

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVAssetTrack.h"
#include "AVFoundation/AVAssetWriter.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSThread.h"
#include "Foundation/Print.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLDevice.h"
#include "MetalKit/MTKView.h"
#include "StoreKit/SKStoreReviewController.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/helpers/VSRenderer.h"
#include "Tavik/VideoProcessing/MetalPreview.h"
#include "Tavik/VideoProcessing/VideoOrientation.h"

#include <utility>

namespace tavik {

// Always build through make: viewDidLoad and startExport rely on weak_from_this, which is empty
// for an object no shared_ptr owns, and every callback would then drop silently.
std::shared_ptr<SharePresenter> SharePresenter::make(NSURL videoURL, std::shared_ptr<const VSScript> shaderScript)
{
    return std::make_shared<SharePresenter>(std::move(videoURL), std::move(shaderScript));
}

SharePresenter::SharePresenter(NSURL videoURL, std::shared_ptr<const VSScript> shaderScript)
    : m_videoURL(std::move(videoURL))
    , m_context(VSContext::make(MTLCreateSystemDefaultDevice()))
    , m_videoPlayer(VideoPlayer::make())
    , m_shaderScript(std::move(shaderScript))
{
    m_videoPlayer->setLoop(true);
}

SharePresenter::~SharePresenter()
{
    // A closed Share screen takes its unfinished movie with it instead of writing it on unseen.
    if (m_export) {
        // Observers go first, so the Cancelled outcome that cancel produces reaches nobody.
        m_export->setObservers({});
        m_export->cancel("the Share screen was closed");
    }
}

VSRenderer& SharePresenter::renderer()
{
    // Made on first use from the context's device and pixel format; later calls return the same
    // renderer.
    if (!m_renderer)
        m_renderer = std::make_unique<VSRenderer>(m_context->device(), m_context->pixelFormat());
    return *m_renderer;
}

void SharePresenter::viewDidLoad()
{
    NSThread::assertMainThread();
    m_videoPlayer->setDelegate(weak_from_this());
    // The view's own draw callback does nothing: the export loop draws the preview.
    if (!prepareMetalPreview(*this, m_textureCache))
        return;
    if (m_shaderScript)
        m_runtime = m_shaderScript->compile(*m_context);
    prepareVideo();
    startExport();
}

void SharePresenter::prepareVideo()
{
    renderer().resetVertexData();
    m_context->closeFrame();
    auto asset = AVURLAsset::make(m_videoURL);
    // Orientation arrives asynchronously once the asset loads, and it is applied only if the
    // presenter still exists.
    orientRendererWhenLoaded(asset, weak_from_this());
}

void SharePresenter::startExport()
{
    NSThread::assertMainThread();
    // Progress starts from zero for each export, and the shared player is parked at the start.
    m_isExporting = true;
    m_framesWritten = 0;
    m_videoPlayer->pause();
    m_videoPlayer->seekToTime(kCMTimeZero);
    renderer().resetVertexData();
    m_context->closeFrame();
    // An earlier export still running is superseded without a word.
    if (auto earlier = std::exchange(m_export, nullptr)) {
        earlier->setObservers({});
        earlier->cancel();
    }
    // The export takes the runtime and destination as they are now, so a later
    // setExportDestination affects only the next export.
    m_export = MovieExport::make(m_videoURL, m_context, m_runtime, m_exportDestination);
    // Weak, because the presenter owns the export and strong captures here would keep both alive.
    std::weak_ptr<SharePresenter> weakSelf = weak_from_this();
    m_export->setObservers({
        .frameRead = [weakSelf](double seconds) {
            if (auto self = weakSelf.lock())
                self->m_inputTime = seconds;
        },
        .frameFiltered = [weakSelf](const VSTexture& texture) {
            if (auto self = weakSelf.lock())
                self->showInPreview(texture);
        },
        .frameWritten = [weakSelf](std::size_t framesWritten, double seconds) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->m_framesWritten = framesWritten;
            if (self->m_frameWrittenObserver)
                self->m_frameWrittenObserver(framesWritten, seconds);
        },
        .ended = [weakSelf](const MovieExportOutcome& outcome) {
            if (auto self = weakSelf.lock())
                self->exportDidEnd(outcome);
        },
    });
    // Observers are in place before start, so no early event goes unobserved.
    m_export->start();
}

void SharePresenter::cancelExport(std::string reason)
{
    NSThread::assertMainThread();
    // Without an export this does nothing; once an outcome exists, MovieExport ignores the cancel.
    if (m_export)
        m_export->cancel(std::move(reason));
}

void SharePresenter::showInPreview(const VSTexture& texture)
{
    NSThread::assertMainThread();
    auto view = viewController();
    auto metalView = view ? view->metalView() : nullptr;
    // A closed or unloaded view simply drops the frame.
    if (!metalView)
        return;
    // The filtered texture is drawn into the view's Metal view on a fresh command buffer, which is
    // committed only if draw returns one.
    if (auto commandBuffer = renderer().draw(m_context->commandQueue()->commandBuffer(), *metalView, texture.texture))
        commandBuffer->commit();
}

void SharePresenter::exportDidEnd(const MovieExportOutcome& outcome)
{
    NSThread::assertMainThread();
    // The external observer runs before the view is told anything.
    if (m_exportEndObserver)
        m_exportEndObserver(outcome);
    const auto* url = std::get_if<NSURL>(&outcome);
    // On any failure or cancellation, exportURL keeps its earlier value and the view is not told,
    // so its spinner keeps running; only CannotRead is logged.
    if (!url) {
        if (std::get<MovieExportError>(outcome).kind == MovieExportError::Kind::CannotRead)
            print("Sample4: didFailToRead");
        return;
    }
    m_exportURL = *url;
    std::weak_ptr<SharePresenter> weakSelf = weak_from_this();
    // Deferred to a later turn of the main queue, so the review prompt and the button update
    // happen after the ended callback returns.
    dispatch_async(dispatch_get_main_queue(), [weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        SKStoreReviewController::requestReview();
        if (auto view = self->viewController())
            view->exportFinished();
    });
}

}
