/*
 * Rewrites a movie into a new QuickTime file carrying an identifier and a still-image-time marker.
 * write builds a Session holding the writer, the video reader and input, and optionally an audio
 * reader and input. It starts writing and then blocks the calling thread until the writer leaves
 * the writing state. pumpVideo runs on its own queue; only after a complete video pass does
 * pumpAudio start on a second queue. The last pump to run calls finish, whose handler wakes the
 * waiting thread through the mutex and condition variable.
 */
#include "QuillhammerComponents/media/QuickTimeMov.h"

#include "AVFoundation/AVAssetReaderTrackOutput.h"
#include "AVFoundation/AVAssetWriter.h"
#include "AVFoundation/AVMediaFormat.h"
#include "CoreMedia/CMFormatDescription.h"
#include "CoreVideo/CVPixelBuffer.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/Print.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quillhammer {

namespace {

// How long the calling thread waits at a time before it looks at the writer again.
constexpr double waitStep = 0.5;

std::string describe(const std::optional<AVError>& error)
{
    return error ? error->localizedDescription : std::string("unknown error");
}

// What the pumps share; each part is touched by one queue at a time, in the order the pumps run.
struct Session : std::enable_shared_from_this<Session> {
    std::shared_ptr<AVAssetWriter> writer;
    std::shared_ptr<AVAssetReader> videoReader;
    std::shared_ptr<AVAssetReaderTrackOutput> videoOutput;
    std::shared_ptr<AVAssetWriterInput> videoInput;
    std::shared_ptr<AVAssetReader> audioReader;
    std::shared_ptr<AVAssetReaderTrackOutput> audioOutput;
    std::shared_ptr<AVAssetWriterInput> audioInput;
    std::shared_ptr<DispatchQueue> audioQueue;
    // Set by pumpAudio and read by write after waiting: true only when the audio reader reached
    // Completed, not when it was cancelled or failed.
    bool audioCopied { false };

    std::mutex mutex;
    std::condition_variable ended;
    // Guarded by mutex and set only in the finish handler; this is what waitUntilWritten waits
    // for.
    bool finished { false };

    void finish()
    {
        auto self = shared_from_this();
        writer->finishWritingWithCompletionHandler([self, this] {
            if (auto error = writer->error())
                print("cannot write:", describe(error));
            else
                print("finish writing.");
            std::lock_guard lock(mutex);
            finished = true;
            ended.notify_all();
        });
    }

    void pumpAudio()
    {
        // Appends audio while the input accepts it; when it stops accepting, the loop returns and
        // the input calls pumpAudio again later.
        while (audioInput->isReadyForMoreMediaData()) {
            if (audioReader->status() == AVAssetReaderStatus::Reading) {
                if (auto sample = audioOutput->copyNextSampleBuffer()) {
                    // A refused sample cancels the reader, so the next turn leaves the Reading
                    // branch and finishes with audioCopied false.
                    if (!audioInput->appendSampleBuffer(sample))
                        audioReader->cancelReading();
                    continue;
                }
                // A null sample with the reader still Reading is retried; a null sample with any
                // other status falls through to finishing.
                if (audioReader->status() == AVAssetReaderStatus::Reading)
                    continue;
            }
            audioCopied = audioReader->status() == AVAssetReaderStatus::Completed;
            audioInput->markAsFinished();
            print("Audio writer finish");
            finish();
            return;
        }
    }

    void pumpVideo()
    {
        while (videoInput->isReadyForMoreMediaData()) {
            if (videoReader->status() == AVAssetReaderStatus::Reading) {
                if (auto sample = videoOutput->copyNextSampleBuffer()) {
                    if (!videoInput->appendSampleBuffer(sample)) {
                        print("cannot write:", describe(writer->error()));
                        videoReader->cancelReading();
                    }
                }
                // A null sample while Reading just loops again; once the reader stops Reading for
                // any reason, including a cancel after a refused sample, the video input is
                // finished.
                continue;
            }
            videoInput->markAsFinished();
            // Audio is copied only after a complete video pass, one track at a time; a failed
            // video pass or a movie without an audio reader finishes the writer right away.
            if (videoReader->status() == AVAssetReaderStatus::Completed && audioReader) {
                audioReader->startReading();
                writer->startSessionAtSourceTime(kCMTimeZero);
                audioQueue = DispatchQueue::make("assetAudioWriterQueue");
                // The callback holds the session strongly, keeping it alive while audio is pumped.
                audioInput->requestMediaDataWhenReadyOnQueue(audioQueue, [self = shared_from_this()] { self->pumpAudio(); });
            } else {
                print("Video Reader not completed");
                finish();
            }
            return;
        }
    }

    // Returns once the writer has left the writing state.
    void waitUntilWritten()
    {
        // On a thread with a run loop, the loop is run in half-second slices so callbacks
        // scheduled on it still run. Otherwise the thread sleeps on the condition variable, waking
        // at least every half second to recheck the status.
        auto runLoop = NSRunLoop::currentRunLoop();
        while (writer->status() == AVAssetWriterStatus::Writing) {
            if (runLoop) {
                runLoop->runUntil([this] { return writer->status() != AVAssetWriterStatus::Writing; }, waitStep);
                continue;
            }
            std::unique_lock lock(mutex);
            ended.wait_for(lock, std::chrono::duration<double>(waitStep), [this] { return finished; });
        }
        // The finish handler runs after the status changes; the session must outlive it.
        std::unique_lock lock(mutex);
        // Only a Completed writer is waited on here; a failed or cancelled one returns at once.
        if (!finished && writer->status() == AVAssetWriterStatus::Completed)
            ended.wait(lock, [this] { return finished; });
    }
};

}

const std::shared_ptr<AVURLAsset>& QuickTimeMov::asset()
{
    if (!m_asset)
        m_asset = AVURLAsset::make(NSURL::fileURLWithPath(m_path));
    return m_asset;
}

std::shared_ptr<AVAssetTrack> QuickTimeMov::track(const std::string& mediaType)
{
    auto tracks = asset()->tracksWithMediaType(mediaType);
    return tracks.empty() ? nullptr : tracks.front();
}

std::shared_ptr<AVAssetReader> QuickTimeMov::reader(const std::shared_ptr<AVAssetTrack>& track, const Value& settings,
    std::shared_ptr<AVAssetReaderTrackOutput>* output)
{
    // The reader reads the track's own asset; when no reader can be made the result is null and
    // output is left untouched.
    auto made = AVAssetReader::make(track->asset());
    if (!made)
        return nullptr;
    *output = AVAssetReaderTrackOutput::make(track, settings);
    // When the output cannot be added the reader is still returned, with no outputs; write checks
    // outputs() to catch that.
    if (made->canAddOutput(*output))
        made->addOutput(*output);
    return made;
}

AVMetadataItem QuickTimeMov::metadataForAssetID(const std::string& assetIdentifier) const
{
    // The identifier goes in as UTF-8 text under the content-identifier key in the mdta key space,
    // the same identifier the still carries.
    return AVMetadataItem { kKeyContentIdentifier, kKeySpaceQuickTimeMetadata, Value(assetIdentifier),
        "com.apple.metadata.datatype.UTF-8" };
}

AVMetadataItem QuickTimeMov::metadataForStillImageTime() const
{
    return AVMetadataItem { kKeyStillImageTime, kKeySpaceQuickTimeMetadata, Value(0), "com.apple.metadata.datatype.int8" };
}

std::shared_ptr<AVAssetWriterInputMetadataAdaptor> QuickTimeMov::metadataAdaptorForStillImageTime()
{
    // Describes one boxed metadata key, with key space and key joined by a slash, e.g.
    // "mdta/com.apple.quicktime.still-image-time", so the input accepts timed groups of that item.
    Value keyDescription = Value::dictionary({
        { kCMMetadataFormatDescriptionMetadataSpecificationKey_Identifier,
            std::string(kKeySpaceQuickTimeMetadata) + "/" + kKeyStillImageTime },
        { kCMMetadataFormatDescriptionMetadataSpecificationKey_DataType, "com.apple.metadata.datatype.int8" },
    });
    CMMetadataFormatDescriptionRef description;
    CMMetadataFormatDescriptionCreateWithMetadataSpecifications(nullptr, kCMMetadataFormatType_Boxed,
        Value::array({ keyDescription }), &description);
    auto input = AVAssetWriterInput::make(AVMediaTypeMetadata, Value(), description);
    return AVAssetWriterInputMetadataAdaptor::make(input);
}

bool QuickTimeMov::write(const std::string& destination, const std::string& assetIdentifier)
{
    auto videoTrack = track(AVMediaTypeVideo);
    if (!videoTrack) {
        print("not found video track");
        return false;
    }
    auto shared = std::make_shared<Session>();
    Session& session = *shared;
    // Frames are decoded to 32-bit BGRA pixel buffers, which the video input then re-encodes as
    // H.264.
    session.videoReader = reader(videoTrack, Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA } }),
        &session.videoOutput);
    session.writer = AVAssetWriter::make(NSURL::fileURLWithPath(destination), AVFileTypeQuickTimeMovie);
    if (!session.videoReader || !session.writer || session.videoReader->outputs().empty()) {
        print("error");
        return false;
    }
    session.writer->setMetadata({ metadataForAssetID(assetIdentifier) });

    CGSize size = videoTrack->naturalSize();
    // Width and height come from the track's natural size truncated to whole pixels, e.g. 1920.0
    // by 1080.0 gives 1920 by 1080; the track's transform then keeps the orientation.
    session.videoInput = AVAssetWriterInput::make(AVMediaTypeVideo, Value::dictionary({
        { AVVideoCodecKey, AVVideoCodecTypeH264 },
        { AVVideoWidthKey, static_cast<long long>(size.width) },
        { AVVideoHeightKey, static_cast<long long>(size.height) },
    }));
    session.videoInput->setExpectsMediaDataInRealTime(true);
    session.videoInput->setTransform(videoTrack->preferredTransform());
    session.writer->addInput(session.videoInput);

    // A second track is not necessarily sound: only an audio track is copied.
    QuickTimeMov again(m_path);
    auto audioTrack = again.track(AVMediaTypeAudio);
    if (audioTrack) {
        print("Has Audio");
        session.audioInput = AVAssetWriterInput::make(AVMediaTypeAudio, Value());
        session.audioInput->setExpectsMediaDataInRealTime(false);
        if (session.writer->canAddInput(session.audioInput))
            session.writer->addInput(session.audioInput);
        session.audioReader = reader(audioTrack, Value(), &session.audioOutput);
        // An audio reader without an output is dropped, so the audio pump never starts and audio
        // is not required for success.
        if (session.audioReader && session.audioReader->outputs().empty()) {
            print("cant add audio reader");
            session.audioReader = nullptr;
        }
    }

    // The metadata input is added before startWriting, since a writer takes no new inputs once
    // writing has begun.
    auto adaptor = metadataAdaptorForStillImageTime();
    session.writer->addInput(adaptor->assetWriterInput());

    session.writer->startWriting();
    session.videoReader->startReading();
    session.writer->startSessionAtSourceTime(kCMTimeZero);
    // One marker sample is appended at the start of the movie, covering the dummy range: from 0
    // for 200/3000 of a second.
    adaptor->appendTimedMetadataGroup({ { metadataForStillImageTime() }, dummyTimeRange() });

    auto videoQueue = DispatchQueue::make("assetVideoWriterQueue");
    session.videoInput->requestMediaDataWhenReadyOnQueue(videoQueue, [shared] { shared->pumpVideo(); });
    session.waitUntilWritten();
    if (session.writer->status() != AVAssetWriterStatus::Completed) {
        if (auto error = session.writer->error())
            print("cannot write:", describe(error));
    }
    // Success needs a completed writer, a fully read video track and, if an audio reader was set
    // up, a fully copied audio track.
    return session.writer->status() == AVAssetWriterStatus::Completed
        && session.videoReader->status() == AVAssetReaderStatus::Completed && (!session.audioReader || session.audioCopied);
}

}
