#pragma once

#include "CoreMedia/CMTime.h"
#include "Foundation/NSURL.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSRuntime.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSTexture.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSVideoReader.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSVideoWriter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class DispatchQueue;

namespace tavik {

class VSContext;

struct MovieExportError {
    enum class Kind {
        CannotRead,   // the source cannot be opened as a video
        CannotWrite,  // the movie file cannot be made or started
        NoFilter,     // nothing to filter the frames through
        FrameFailed,  // a frame could not be decoded into a texture or filtered
        AppendFailed, // the writer refused a frame
        FinishFailed, // the movie could not be completed or put in place
        Cancelled,
    };
    Kind kind;
    std::string reason;
};

// Exactly one of: the finished movie's URL, or why there is none.
using MovieExportOutcome = std::variant<NSURL, MovieExportError>;

// One export of a video through a compiled script into a movie: reader -> runtime -> writer, the
// three at work side by side. The reader decodes ahead on its own thread, the runtime filters one
// frame at a time on the device threads, and the filtered texture itself (no copy) goes through a
// serial queue of this export's own to the writer, which encodes on its own thread: the main queue
// only passes frames on and never waits. It ends exactly once, with an outcome, on the main queue.
class MovieExport : public VSVideoReaderDelegate,
                    public VSVideoWriterDelegate,
                    public std::enable_shared_from_this<MovieExport> {
public:
    struct Observers {
        // The source time of the frame about to be filtered.
        std::function<void(double seconds)> frameRead {};
        // The filtered frame, before it is written.
        std::function<void(const VSTexture& texture)> frameFiltered {};
        std::function<void(std::size_t framesWritten, double seconds)> frameWritten {};
        std::function<void(const MovieExportOutcome& outcome)> ended {};
    };

    // Without a destination the writer picks its own file. With one, the movie is written under a
    // temporary name in the destination's folder and renamed over it only once complete, so that
    // whatever was there survives every failure.
    static std::shared_ptr<MovieExport> make(NSURL source, std::shared_ptr<VSContext> context,
        std::optional<VSRuntime> runtime, std::optional<NSURL> destination = std::nullopt);
    MovieExport(NSURL source, std::shared_ptr<VSContext> context, std::optional<VSRuntime> runtime,
        std::optional<NSURL> destination);
    ~MovieExport() override;

    void setObservers(Observers observers) { m_observers = std::move(observers); }
    void start();
    // Ends the export now with a Cancelled outcome, leaving no file behind; nothing after an outcome.
    void cancel(std::string reason = "the export was cancelled");

    const std::optional<MovieExportOutcome>& outcome() const { return m_outcome; }
    std::size_t framesRead() const { return m_framesRead; }
    std::size_t framesWritten() const { return m_framesWritten; }
    const std::shared_ptr<VSVideoReader>& reader() const { return m_reader; }
    const std::shared_ptr<VSVideoWriter>& writer() const { return m_writer; }

    void readerDidLoad(VSVideoReader& reader, const std::shared_ptr<AVAssetTrack>& track) override;
    void readerDidFailToRead(VSVideoReader& reader) override;
    void readerDidRead(VSVideoReader& reader, const std::shared_ptr<MTLTexture>& texture, CMTime time) override;
    void readerDidFinish(VSVideoReader& reader) override;
    void writerDidFinishWritingTo(VSVideoWriter& writer, const NSURL& url) override;
    void writerDidFailToFinish(VSVideoWriter& writer, const std::string& reason) override;

private:
    void readNextWhenThereIsRoom();
    void readNext();
    void finishFrame(CMTime time, std::size_t frameNumber);
    void frameAppended(bool appended, CMTime time, std::size_t frameNumber);
    void finishWhenEverythingIsWritten();
    void fail(MovieExportError::Kind kind, std::string reason);
    void end(MovieExportOutcome outcome);
    void discardTemporaryFile();
    std::string writerFailure(const std::string& fallback) const;
    CMTime outputTime(CMTime sourceTime);

    NSURL m_source;
    std::shared_ptr<VSContext> m_context;
    std::optional<VSRuntime> m_runtime;
    std::optional<NSURL> m_destination;
    std::optional<std::string> m_temporaryPath;
    Observers m_observers;
    std::shared_ptr<VSVideoReader> m_reader;
    std::shared_ptr<VSVideoWriter> m_writer;
    std::optional<MovieExportOutcome> m_outcome;
    std::size_t m_framesRead { 0 };
    std::size_t m_framesWritten { 0 };
    bool m_frameDelivered { false };
    // Main-thread state of the stages: a frame on the device, frames on their way to the encoder.
    bool m_filtering { false };
    bool m_readingEnded { false };
    std::size_t m_framesAppending { 0 };
    std::shared_ptr<DispatchQueue> m_appendQueue;
    // Output times start at zero and always increase, whatever the source's clock does.
    std::optional<CMTime> m_firstSourceTime;
    std::optional<CMTime> m_lastOutputTime;
    CMTime m_frameStep { CMTimeMake(1, 30) };
};

}
