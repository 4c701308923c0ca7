#pragma once

#include "CoreGraphics/CGAffineTransform.h"
#include "CoreMedia/CMTime.h"
#include "CoreVideo/CVPixelBuffer.h"
#include "Foundation/NSURL.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSTexture.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class AVAssetWriter;
class AVAssetWriterInput;
class AVAssetWriterInputPixelBufferAdaptor;

namespace tavik {

class VSVideoWriter;

class VSVideoWriterDelegate {
public:
    virtual ~VSVideoWriterDelegate() = default;
    // Called on the writer's queue once the movie is complete at `url`.
    virtual void writerDidFinishWritingTo(VSVideoWriter& writer, const NSURL& url) = 0;
    // Called on the writer's queue when the movie could not be completed; no file is left.
    virtual void writerDidFailToFinish(VSVideoWriter&, const std::string& /*reason*/) { }
};

// Writes filtered frames to an H.264 QuickTime movie in the documents folder, one appended
// texture per frame, for the export.
class VSVideoWriter : public std::enable_shared_from_this<VSVideoWriter> {
public:
    static std::shared_ptr<VSVideoWriter> make(std::weak_ptr<VSVideoWriterDelegate> delegate);
    explicit VSVideoWriter(std::weak_ptr<VSVideoWriterDelegate> delegate);

    const std::optional<NSURL>& urlExport() const { return m_urlExport; }
    void setUrlExport(std::optional<NSURL> url) { m_urlExport = std::move(url); }
    std::shared_ptr<VSVideoWriterDelegate> delegate() const { return m_delegate.lock(); }
    const std::shared_ptr<AVAssetWriter>& writer() const { return m_writer; }
    const std::shared_ptr<AVAssetWriterInput>& input() const { return m_input; }
    const std::shared_ptr<AVAssetWriterInputPixelBufferAdaptor>& adaptor() const { return m_adaptor; }

    // Makes the asset writer for frames of the source track's natural size, playing with its
    // transform. Without a URL set beforehand the next of "export1.mov"/"export0.mov" in the
    // documents folder is used, replacing what is there.
    bool setup(CGAffineTransform transform, double width, double height);
    // Writes the texture at `time` and reports whether it went into the movie. While the input
    // is not ready the same call is retried on the main queue.
    void append(std::optional<VSTexture> texture, CMTime time, std::function<void(bool)> completion);
    // Hands a picture of the movie's size to the encoder without copying it, from any thread but
    // the main one: it waits while the encoder has no room. The encoder holds the picture until
    // it has been encoded, then lets it go on its own thread.
    bool appendPicture(CVPixelBufferRef picture, CMTime time);
    // Completes the movie; the delegate hears of it when the file is in place.
    void finish();

    // The name the next export takes: a process-wide count, alternating between two files.
    static std::string nextExportFileName();

private:
    std::optional<NSURL> m_urlExport;
    std::weak_ptr<VSVideoWriterDelegate> m_delegate;
    std::shared_ptr<AVAssetWriter> m_writer;
    std::shared_ptr<AVAssetWriterInput> m_input;
    std::shared_ptr<AVAssetWriterInputPixelBufferAdaptor> m_adaptor;
};

}
