/*
 * Drives one export of a movie through a filter. A reader decodes frames into textures on the main
 * thread, the runtime filters each on the GPU, and an append queue hands the results to the
 * writer. At most one frame is filtered at a time and at most two wait for the encoder;
 * readNextWhenThereIsRoom is the one gate that pulls the next frame, and it is called after each
 * filter and append. Once reading has ended and the last append has returned, the writer finishes
 * and the temporary file replaces the destination. Every failure goes through fail, which records
 * the single outcome that makes all later callbacks return early.
 */
#include "Tavik/Modules/Share/MovieExport.h"

#include "AVFoundation/AVAssetReader.h"
#include "AVFoundation/AVAssetTrack.h"
#include "AVFoundation/AVAssetWriter.h"
#include "CoreVideo/CVPixelBuffer.h"
#include "Foundation/Dispatch.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/NSThread.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLTexture.h"
#include "Tavik/Modules/Share/ExportFiles.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"

#include <cassert>
#include <cmath>
#include <unistd.h>

namespace tavik {

namespace {

// A source clock that leaps further than this between two frames has been restarted or has
// wrapped (joined or damaged streams): the frame follows its predecessor instead.
constexpr double largestGapSeconds = 10;

// Filtered frames waiting for room in the encoder: the filter goes on meanwhile, and memory stays
// bounded (one 1080p texture is 8 MB).
constexpr std::size_t framesAppendingAtMost = 2;

}

std::shared_ptr<MovieExport> MovieExport::make(NSURL source, std::shared_ptr<VSContext> context,
    std::optional<VSRuntime> runtime, std::optional<NSURL> destination)
{
    return std::make_shared<MovieExport>(std::move(source), std::move(context), std::move(runtime),
        std::move(destination));
}

MovieExport::MovieExport(NSURL source, std::shared_ptr<VSContext> context, std::optional<VSRuntime> runtime,
    std::optional<NSURL> destination)
    : m_source(std::move(source))
    , m_context(std::move(context))
    , m_runtime(std::move(runtime))
    , m_destination(std::move(destination))
{
}

MovieExport::~MovieExport()
{
    // An export that is dropped midway deletes its unfinished temporary file.
    discardTemporaryFile();
}

void MovieExport::start()
{
    NSThread::assertMainThread();
    // A second call while reading, or after the outcome, does nothing.
    if (m_reader || m_outcome)
        return;
    m_reader = VSVideoReader::make(m_context->device(), m_context->pixelFormat(), m_source, weak_from_this());
    m_reader->start();
}

void MovieExport::cancel(std::string reason)
{
    fail(MovieExportError::Kind::Cancelled, std::move(reason));
}

void MovieExport::readerDidLoad(VSVideoReader&, const std::shared_ptr<AVAssetTrack>& track)
{
    if (m_outcome)
        return;
    if (!m_runtime)
        return fail(MovieExportError::Kind::NoFilter, "there is no filter to export through");
    // The nominal rate sets the step used when source times are unusable: 30 fps gives 1/30 s,
    // 3000 ticks at timescale 90000. A NaN rate or one outside 1…1000 keeps the existing step.
    if (float rate = track->nominalFrameRate(); std::isfinite(rate) && rate >= 1 && rate <= 1000)
        m_frameStep = CMTimeMakeWithSeconds(1.0 / rate, 90000);
    m_writer = VSVideoWriter::make(weak_from_this());
    if (m_destination) {
        // With a destination, the writer writes to a hidden file beside it; without one, the
        // writer's own urlExport is used and returned at the end.
        m_temporaryPath = temporaryExportPath(m_destination->path());
        m_writer->setUrlExport(NSURL::fileURLWithPath(*m_temporaryPath));
    }
    auto size = track->naturalSize();
    if (!m_writer->setup(track->preferredTransform(), size.width, size.height))
        return fail(MovieExportError::Kind::CannotWrite, "cannot create the movie file "
                + (m_writer->urlExport() ? m_writer->urlExport()->path() : std::string("(no documents folder)")));
    if (!m_writer->writer()->startWriting())
        return fail(MovieExportError::Kind::CannotWrite, writerFailure("cannot start writing the movie"));
    // The session starts at zero because outputTime rebases the first frame to zero.
    m_writer->writer()->startSessionAtSourceTime(kCMTimeZero);
    m_appendQueue = DispatchQueue::make("MovieExport.append");
    // This is the first pull; finishFrame and frameAppended make every later one.
    readNextWhenThereIsRoom();
}

void MovieExport::readNextWhenThereIsRoom()
{
    if (m_outcome || !m_reader || m_filtering || m_readingEnded || m_framesAppending >= framesAppendingAtMost)
        return;
    readNext();
}

void MovieExport::readNext()
{
    NSThread::assertMainThread();
    m_frameDelivered = false;
    // The reader outlives its own call even when the export ends inside it.
    auto reader = m_reader;
    reader->readNextFrame();
    // The reader says nothing when a decoded frame cannot become a texture: nothing would follow.
    if (!m_frameDelivered && !m_outcome)
        fail(MovieExportError::Kind::FrameFailed, "frame " + std::to_string(m_framesRead + 1) + " cannot be made into a texture");
}

void MovieExport::readerDidFailToRead(VSVideoReader&)
{
    m_frameDelivered = true;
    fail(MovieExportError::Kind::CannotRead, m_source.path() + ": no video can be read from it");
}

CMTime MovieExport::outputTime(CMTime sourceTime)
{
    // The first frame sets the origin; a non-numeric first time counts as zero.
    if (!m_firstSourceTime) {
        m_firstSourceTime = sourceTime.isNumeric() ? sourceTime : kCMTimeZero;
        m_lastOutputTime = kCMTimeZero;
        return kCMTimeZero;
    }
    CMTime candidate = sourceTime.isNumeric() ? CMTimeSubtract(sourceTime, *m_firstSourceTime) : kCMTimeInvalid;
    double gap = candidate.isNumeric() ? CMTimeGetSeconds(CMTimeSubtract(candidate, *m_lastOutputTime)) : -1;
    // Times must move forward by at most 10 s. Source times 100.0 and 100.033 give 0 and 0.033; a
    // restart to 5.0 gives about -95, which is rejected, so that frame is placed one step after
    // 0.033. A repeated time (gap 0) is also replaced by one step later, so output times always
    // increase.
    if (!(gap > 0 && gap <= largestGapSeconds))
        candidate = CMTimeAdd(*m_lastOutputTime, m_frameStep);
    m_lastOutputTime = candidate;
    return candidate;
}

void MovieExport::readerDidRead(VSVideoReader&, const std::shared_ptr<MTLTexture>& texture, CMTime time)
{
    m_frameDelivered = true;
    if (m_outcome)
        return;
    ++m_framesRead;
    CMTime frameTime = outputTime(time);
    // The observer gets the raw source seconds, not the rebased output time.
    if (m_observers.frameRead)
        m_observers.frameRead(CMTimeGetSeconds(time));
    m_context->set(texture, nullptr);
    auto commandBuffer = m_runtime->encode(m_context->commandQueue()->commandBuffer(), *m_context);
    if (!commandBuffer)
        return fail(MovieExportError::Kind::FrameFailed, "frame " + std::to_string(m_framesRead) + " cannot be filtered");
    // Blocks the gate until finishFrame clears it.
    m_filtering = true;
    // The export stays alive while its frame is on the GPU.
    commandBuffer->addCompletedHandler([self = shared_from_this(), frameTime, frameNumber = m_framesRead](
                                           const std::shared_ptr<MTLCommandBuffer>&) {
        // The completion handler runs off the main thread, so the rest hops to the main queue; the
        // captured pointer keeps the export alive until then.
        dispatch_async(dispatch_get_main_queue(), [self, frameTime, frameNumber] { self->finishFrame(frameTime, frameNumber); });
    });
    commandBuffer->commit();
}

void MovieExport::finishFrame(CMTime time, std::size_t frameNumber)
{
    NSThread::assertMainThread();
    m_filtering = false;
    if (m_outcome)
        return;
    m_context->setTextureOut(m_context->pop());
    auto output = m_context->textureOut();
    if (output && m_observers.frameFiltered)
        m_observers.frameFiltered(*output);
    m_context->closeFrame();
    // The frameFiltered observer or closeFrame may have ended the export, so the outcome is
    // checked again.
    if (m_outcome)
        return;
    // The texture leaves the context's pool while the encoder reads it, and comes back through the
    // main queue once the encoder lets the picture go: the next frames are filtered meanwhile.
    auto texture = output ? m_context->lend(*output) : nullptr;
    CVPixelBufferRef picture;
    if (texture) {
        picture = CVPixelBuffer::wrap(texture->width(), texture->height(), texture->bytesPerRow(), texture->bytes(),
            [texture, context = std::weak_ptr<VSContext>(m_context)] {
                dispatch_async(dispatch_get_main_queue(), [texture, context] {
                    if (auto owner = context.lock())
                        owner->giveBack(texture);
                });
            });
    }
    // A frame with no picture is reported as an append that failed.
    if (!picture)
        return frameAppended(false, time, frameNumber);
    // Counted before dispatch so that the gate call at the end of this method already sees it.
    ++m_framesAppending;
    m_appendQueue->async([self = shared_from_this(), writer = m_writer, picture = std::move(picture), time, frameNumber]() mutable {
        bool appended = writer->appendPicture(picture, time);
        // Released here, not on the main queue: the encoder may already have let it go.
        picture.reset();
        // The export is let go on the main queue only: it owns this queue.
        dispatch_async(dispatch_get_main_queue(), [self = std::move(self), appended, time, frameNumber] {
            // The counters are touched only on the main queue.
            --self->m_framesAppending;
            self->frameAppended(appended, time, frameNumber);
        });
    });
    // The next frame can be read and filtered while this one is appended.
    readNextWhenThereIsRoom();
}

void MovieExport::frameAppended(bool appended, CMTime time, std::size_t frameNumber)
{
    NSThread::assertMainThread();
    if (m_outcome)
        return;
    if (!appended)
        return fail(MovieExportError::Kind::AppendFailed, writerFailure("frame " + std::to_string(frameNumber) + " could not be written"));
    ++m_framesWritten;
    if (m_observers.frameWritten)
        m_observers.frameWritten(m_framesWritten, CMTimeGetSeconds(time));
    // Once reading has ended, each returning append tries to finish; only the last one gets past
    // the guard.
    if (m_readingEnded)
        return finishWhenEverythingIsWritten();
    readNextWhenThereIsRoom();
}

void MovieExport::readerDidFinish(VSVideoReader& reader)
{
    m_frameDelivered = true;
    m_readingEnded = true;
    // A reader that failed or was stopped mid-way ends too; the movie would lack the rest.
    auto assetReader = reader.reader();
    // A reader without an asset reader counts as having completed.
    auto status = assetReader ? assetReader->status() : AVAssetReaderStatus::Completed;
    if (status == AVAssetReaderStatus::Failed || status == AVAssetReaderStatus::Cancelled) {
        auto error = assetReader->error();
        return fail(MovieExportError::Kind::CannotRead, m_source.path() + ": reading stopped after frame "
                + std::to_string(m_framesRead) + (error ? ": " + error->localizedDescription : std::string()));
    }
    finishWhenEverythingIsWritten();
}

void MovieExport::finishWhenEverythingIsWritten()
{
    // Waits for the frame on the GPU and every pending append.
    if (m_outcome || !m_writer || m_filtering || m_framesAppending > 0)
        return;
    // A source that yielded no frames produces no movie.
    if (m_framesWritten == 0)
        return fail(MovieExportError::Kind::CannotRead, m_source.path() + ": no frame can be decoded from it");
    // The writer replies through writerDidFinishWritingTo or writerDidFailToFinish.
    m_writer->finish();
}

void MovieExport::writerDidFinishWritingTo(VSVideoWriter&, const NSURL& url)
{
    // Hops to the main queue; the weak pointer lets a released export ignore the reply.
    dispatch_async(dispatch_get_main_queue(), [weakSelf = weak_from_this(), url] {
        auto self = weakSelf.lock();
        if (!self || self->m_outcome)
            return;
        if (!self->m_destination)
            return self->end(url);
        auto temporary = *self->m_temporaryPath;
        // Cleared before the rename so that neither discardTemporaryFile nor the destructor
        // unlinks it afterwards; on failure replaceWithCompleteFile has already removed it.
        self->m_temporaryPath.reset();
        if (auto problem = replaceWithCompleteFile(temporary, self->m_destination->path()))
            return self->fail(MovieExportError::Kind::FinishFailed, *problem);
        self->end(*self->m_destination);
    });
}

void MovieExport::writerDidFailToFinish(VSVideoWriter&, const std::string& reason)
{
    dispatch_async(dispatch_get_main_queue(), [weakSelf = weak_from_this(), reason] {
        if (auto self = weakSelf.lock())
            self->fail(MovieExportError::Kind::FinishFailed, "the movie could not be completed: " + reason);
    });
}

std::string MovieExport::writerFailure(const std::string& fallback) const
{
    auto assetWriter = m_writer ? m_writer->writer() : nullptr;
    auto error = assetWriter ? assetWriter->error() : std::nullopt;
    return error ? fallback + ": " + error->localizedDescription : fallback;
}

void MovieExport::fail(MovieExportError::Kind kind, std::string reason)
{
    NSThread::assertMainThread();
    if (m_outcome)
        return;
    // Writing is cancelled before the temporary file is unlinked.
    if (m_writer && m_writer->writer())
        m_writer->writer()->cancelWriting();
    discardTemporaryFile();
    end(MovieExportError { kind, std::move(reason) });
}

void MovieExport::end(MovieExportOutcome outcome)
{
    assert(!m_outcome);
    // The outcome is set before the observer runs, so any callback it triggers returns early;
    // releasing the reader stops further frames.
    m_outcome = std::move(outcome);
    m_reader.reset();
    if (m_observers.ended)
        m_observers.ended(*m_outcome);
}

void MovieExport::discardTemporaryFile()
{
    if (!m_temporaryPath)
        return;
    ::unlink(m_temporaryPath->c_str());
    // Cleared so that the file is unlinked at most once, whether by fail or by the destructor.
    m_temporaryPath.reset();
}

}
