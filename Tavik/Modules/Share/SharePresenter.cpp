#include "Tavik/Modules/Share/SharePresenter.h"

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVAssetTrack.h"
#include "AVFoundation/AVAssetWriter.h"
#include "Foundation/Dispatch.h"
#include "Foundation/Print.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLDevice.h"
#include "MetalKit/MTKView.h"
#include "QuillhammerComponents/media/AVAssetExtensions.h"
#include "StoreKit/SKStoreReviewController.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/helpers/VSRenderer.h"

namespace tavik {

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

SharePresenter::~SharePresenter() = default;

VSRenderer& SharePresenter::renderer()
{
    if (!m_renderer)
        m_renderer = std::make_unique<VSRenderer>(m_context->device(), m_context->pixelFormat());
    return *m_renderer;
}

void SharePresenter::viewDidLoad()
{
    m_videoPlayer->setDelegate(weak_from_this());
    if (CVMetalTextureCacheCreate(m_context->device(), &m_textureCache) != kCVReturnSuccess || !m_textureCache)
        return;
    auto view = viewController();
    if (auto metalView = view ? view->metalView() : nullptr) {
        metalView->setDevice(m_context->device());
        // The view's own draw callback does nothing: the export loop draws the preview.
        metalView->setDelegate(std::dynamic_pointer_cast<MTKViewDelegate>(view));
        m_context->setPixelFormat(metalView->colorPixelFormat());
    }
    renderer().setOrientation(VSRenderer::landscapeLeft);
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
    std::weak_ptr<SharePresenter> weakSelf = weak_from_this();
    quillhammer::load(asset, [asset, weakSelf] {
        dispatch_async(dispatch_get_main_queue(), [asset, weakSelf] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            auto size = quillhammer::size(*asset);
            int orientation = !size || size->height <= size->width ? VSRenderer::landscapeLeft : VSRenderer::portrait;
            // A preview drawn before the size was known was fitted for the other orientation.
            if (orientation != self->renderer().orientation())
                self->renderer().resetVertexData();
            self->renderer().setOrientation(orientation);
        });
    });
}

void SharePresenter::startExport()
{
    m_isExporting = true;
    m_framesWritten = 0;
    m_videoPlayer->pause();
    m_videoPlayer->seekToTime(kCMTimeZero);
    renderer().resetVertexData();
    m_context->closeFrame();
    m_reader = VSVideoReader::make(m_context->device(), m_context->pixelFormat(), m_videoURL, weak_from_this());
    m_reader->start();
}

void SharePresenter::readerDidLoad(VSVideoReader& reader, const std::shared_ptr<AVAssetTrack>& track)
{
    m_writer = VSVideoWriter::make(weak_from_this());
    auto size = track->naturalSize();
    if (!m_writer->setup(track->preferredTransform(), size.width, size.height))
        return;
    m_writer->writer()->startWriting();
    m_writer->writer()->startSessionAtSourceTime(kCMTimeZero);
    reader.readNextFrame();
}

void SharePresenter::readerDidFailToRead(VSVideoReader&)
{
    print("Sample4: didFailToRead");
}

void SharePresenter::readerDidRead(VSVideoReader&, const std::shared_ptr<MTLTexture>& texture, CMTime time)
{
    m_inputTime = CMTimeGetSeconds(time);
    m_context->set(texture, nullptr);
    if (!m_runtime)
        return;
    auto commandBuffer = m_runtime->encode(m_context->commandQueue()->commandBuffer(), *m_context);
    if (!commandBuffer)
        return;
    // The presenter stays alive while its frame is on the GPU, closed screen or not.
    commandBuffer->addCompletedHandler([self = shared_from_this(), time](const std::shared_ptr<MTLCommandBuffer>&) {
        dispatch_async(dispatch_get_main_queue(), [self, time] { self->finishFrame(time); });
    });
    commandBuffer->commit();
}

void SharePresenter::finishFrame(CMTime time)
{
    m_context->setTextureOut(m_context->pop());
    auto view = viewController();
    auto metalView = view ? view->metalView() : nullptr;
    const auto& out = m_context->textureOut();
    if (metalView && out) {
        if (auto commandBuffer = renderer().draw(m_context->commandQueue()->commandBuffer(), *metalView, out->texture))
            commandBuffer->commit();
    }
    m_context->closeFrame();
    if (!m_writer)
        return;
    m_writer->append(m_context->textureOut(), time, [self = shared_from_this(), time](bool appended) {
        if (!appended)
            return;
        ++self->m_framesWritten;
        if (self->m_frameWrittenObserver)
            self->m_frameWrittenObserver(self->m_framesWritten, CMTimeGetSeconds(time));
        if (self->m_reader)
            self->m_reader->readNextFrame();
    });
}

void SharePresenter::readerDidFinish(VSVideoReader&)
{
    if (m_writer)
        m_writer->finish();
}

void SharePresenter::writerDidFinishWritingTo(VSVideoWriter&, const NSURL& url)
{
    // The address is kept on the main queue with the rest of this screen's state.
    std::weak_ptr<SharePresenter> weakSelf = weak_from_this();
    dispatch_async(dispatch_get_main_queue(), [weakSelf, url] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->m_exportURL = url;
        SKStoreReviewController::requestReview();
        if (auto view = self->viewController())
            view->exportFinished();
    });
}

}
