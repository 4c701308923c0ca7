/*
 * Turns frames into a movie file through an asset writer. setup chooses the file and builds the
 * writer, input and pixel buffer adaptor, storing all three only when every check passes. append
 * copies a texture into a buffer from the adaptor's pool and retries on the main queue while the
 * input is busy. appendPicture hands over a ready pixel buffer from a thread other than the main
 * one. finish closes the input and reports the result to the weakly held delegate from the
 * completion handler. The other calls need a successful setup first.
 */
#include "Tavik/VideoProcessing/MetalVideoShaders/VSVideoWriter.h"

#include "AVFoundation/AVAssetWriter.h"
#include "AVFoundation/AVAssetWriterInputPixelBufferAdaptor.h"
#include "AVFoundation/AVMediaFormat.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSThread.h"
#include "Foundation/Print.h"
#include "Metal/MTLTexture.h"

#include <atomic>
#include <cassert>
#include <cmath>

namespace tavik {

namespace {

// Atomic so that calls racing on several threads still draw distinct numbers.
std::atomic<long> exportCount { 0 };

// Width and height arrive as floating-point pixels; anything not a sensible whole size is 0.
int pixels(double value)
{
    // For example, 1919.6 becomes 1920, while 0.5, 20000, NaN or infinity all become 0.
    if (!std::isfinite(value) || value < 1 || value > 16384)
        return 0;
    return static_cast<int>(std::lround(value));
}

}

std::shared_ptr<VSVideoWriter> VSVideoWriter::make(std::weak_ptr<VSVideoWriterDelegate> delegate)
{
    return std::make_shared<VSVideoWriter>(std::move(delegate));
}

VSVideoWriter::VSVideoWriter(std::weak_ptr<VSVideoWriterDelegate> delegate)
    : m_delegate(std::move(delegate))
{
}

std::string VSVideoWriter::nextExportFileName()
{
    long count = ++exportCount;
    // The first call gives export1.mov, the second export0.mov and the third export1.mov again. At
    // most two exports exist, and each replaces the one before last.
    return "export" + std::to_string(count % 2) + ".mov";
}

bool VSVideoWriter::setup(CGAffineTransform transform, double width, double height)
{
    auto fileManager = NSFileManager::defaultManager();
    // A URL already set, by setUrlExport or an earlier setup, is used as it is, and no file is
    // removed for it.
    if (!m_urlExport) {
        auto folders = fileManager->URLsForDirectory(NSSearchPathDirectory::NSDocumentDirectory);
        if (!folders.empty()) {
            NSURL url = folders.front().URLByAppendingPathComponent(nextExportFileName());
            // A file that cannot be removed makes the writer refuse the URL below.
            fileManager->removeItemAtURL(url);
            m_urlExport = url;
        }
    }
    // Logs the URL, or nil, and returns false. A failed setup leaves any earlier writer, input and
    // adaptor in place.
    auto fail = [this] {
        print("failed to create a file", m_urlExport ? m_urlExport->absoluteString() : std::string("nil"));
        return false;
    };
    if (!m_urlExport)
        return fail();
    auto writer = AVAssetWriter::make(*m_urlExport, AVFileTypeQuickTimeMovie);
    if (!writer)
        return fail();
    int w = pixels(width);
    int h = pixels(height);
    auto input = AVAssetWriterInput::make(AVMediaTypeVideo,
        Value::dictionary({ { AVVideoCodecKey, AVVideoCodecTypeH264 }, { AVVideoWidthKey, w }, { AVVideoHeightKey, h } }));
    // The source track's transform goes into the movie so that players orient it as the source
    // was.
    input->setTransform(transform);
    auto adaptor = AVAssetWriterInputPixelBufferAdaptor::make(input,
        Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA },
            { kCVPixelBufferWidthKey, w }, { kCVPixelBufferHeightKey, h } }));
    // A size the encoder cannot take is refused here rather than at the first frame.
    if (!writer->canAddInput(input))
        return fail();
    writer->addInput(input);
    // Stored together at the end, so the three members always come from the same successful setup.
    m_writer = std::move(writer);
    m_input = std::move(input);
    m_adaptor = std::move(adaptor);
    return true;
}

void VSVideoWriter::append(std::optional<VSTexture> texture, CMTime time, std::function<void(bool)> completion)
{
    // Captures completion by reference. Only the synchronous exits use it, and each calls it once.
    auto complete = [&completion](bool success) {
        if (completion)
            completion(success);
    };
    if (!texture || !texture->texture || !m_writer || !m_input || !m_adaptor)
        return complete(false);
    // A writer that failed or has ended will never be ready: retrying would spin for ever.
    AVAssetWriterStatus status = m_writer->status();
    if (status != AVAssetWriterStatus::Unknown && status != AVAssetWriterStatus::Writing)
        return complete(false);
    if (!m_input->isReadyForMoreMediaData()) {
        print("Input is not ready for more media data. Retry async.");
        // The retry holds a strong reference, keeping the writer alive until it runs. It carries
        // the completion along without calling it, so the completion fires only when a later
        // attempt ends.
        DispatchQueue::main()->async([self = shared_from_this(), texture = std::move(texture), time,
                                         completion = std::move(completion)]() mutable {
            self->append(std::move(texture), time, std::move(completion));
        });
        return;
    }
    auto pool = m_adaptor->pixelBufferPool();
    if (!pool) {
        print("Pixel buffer asset writer input did not have a pixel buffer pool available; cannot retrieve frame");
        return complete(false);
    }
    CVPixelBufferRef buffer;
    if (CVPixelBufferPoolCreatePixelBuffer(pool, &buffer) != kCVReturnSuccess || !buffer) {
        print("Could not get pixel buffer from asset writer input; dropping frame...");
        return complete(false);
    }
    const MTLTexture& source = *texture->texture;
    // The copy is byte for byte, so the texture must be exactly the movie's size.
    if (source.width() != buffer->width() || source.height() != buffer->height()) {
        print("VSVideoWriter: texture size differs from the movie's; dropping frame");
        return complete(false);
    }
    buffer->lockBaseAddress();
    // Rows are written at the pixel buffer's own stride, which may be wider than width × 4 bytes.
    bool copied = source.getBytes(buffer->baseAddress(), buffer->bytesPerRow(),
        MTLRegionMake2D(0, 0, source.width(), source.height()), 0);
    // The frame is appended only when the copy succeeded; either way, the completion hears the
    // result.
    bool appended = copied && m_adaptor->appendPixelBuffer(buffer, time);
    complete(appended);
    buffer->unlockBaseAddress();
}

bool VSVideoWriter::appendPicture(CVPixelBufferRef picture, CMTime time)
{
    assert(!NSThread::isMainThread());
    // A picture whose size differs from the input's is refused rather than encoded.
    if (!picture || !m_writer || !m_adaptor || static_cast<int>(picture->width()) != m_input->width()
        || static_cast<int>(picture->height()) != m_input->height())
        return false;
    AVAssetWriterStatus status = m_writer->status();
    // Same status gate as append: a failed or finished writer takes nothing.
    if (status != AVAssetWriterStatus::Unknown && status != AVAssetWriterStatus::Writing)
        return false;
    return m_adaptor->appendPixelBuffer(picture, time);
}

void VSVideoWriter::finish()
{
    if (!m_input || !m_writer || !m_urlExport)
        return;
    // The input is marked finished before finishing is requested, in the order the asset writer
    // requires.
    m_input->markAsFinished();
    // Copies are taken now so that the handler uses this writer and URL even if a later setup
    // replaces the members.
    auto writer = m_writer;
    NSURL url = *m_urlExport;
    // The handler keeps this writer until the file is done, so that its delegate hears of it.
    m_writer->finishWritingWithCompletionHandler([self = shared_from_this(), writer, url] {
        // Only a complete movie is announced; a failed one is reported here and nowhere else.
        if (writer->status() != AVAssetWriterStatus::Completed) {
            // A missing error is reported as "unknown error".
            auto error = writer->error();
            std::string reason = error ? error->localizedDescription : std::string("unknown error");
            print("VSVideoWriter: failed to finish", reason);
            if (auto delegate = self->m_delegate.lock())
                delegate->writerDidFailToFinish(*self, reason);
            return;
        }
        if (auto delegate = self->m_delegate.lock())
            delegate->writerDidFinishWritingTo(*self, url);
    });
}

}
