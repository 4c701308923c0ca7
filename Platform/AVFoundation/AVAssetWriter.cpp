/*
 * Writes a movie to a hidden temporary file beside the target, then renames it into place. Video
 * pictures go through an EncodingQueue whose encoder runs on its own thread; audio and timed
 * metadata collect in StoredTracks. Finishing drains the queue, adds the stored tracks to the
 * file, and renames it. The expected order is make, addInput, startWriting,
 * startSessionAtSourceTime, append calls, then finish or cancel. m_mutex guards status and state.
 * Encoder failures are picked up at the writer's next call, and failure, cancel or destruction
 * removes the temporary file.
 */
#include "AVFoundation/AVAssetWriter.h"

#include "AVFoundation/AVMediaFormat.h"
#include "AVFoundation/Internal/EncodingQueue.h"
#include "AVFoundation/Internal/FileURL.h"
#include "AVFoundation/Internal/KitQueues.h"
#include "AVFoundation/Internal/MovieEncoder.h"
#include "AVFoundation/Internal/StoredTracks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Pictures held for the encoder, the one being encoded included: enough to let the caller's next
// frame overlap this one's encoding, few enough to keep memory flat (a 1080p picture is 8 MB).
constexpr std::size_t picturesBuffered = 3;
// How long a non-real-time input asking for readiness waits for the encoder to make room, so
// that a caller polling readiness does not spin.
constexpr std::chrono::milliseconds readinessWait { 100 };

// Builds the directory, then "." + name + "." + pid + "-" + counter + ".partial". The first call
// for /tmp/out.mov in process 42 gives /tmp/.out.mov.42-0.partial. The counter keeps names
// distinct within a process, and the pid across processes.
std::string temporaryPathBeside(const std::string& path)
{
    static std::atomic<unsigned> counter { 0 };
    fs::path target(path);
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter++);
    name += ".partial";
    return (target.parent_path() / name).string();
}

}

std::shared_ptr<AVAssetWriter> AVAssetWriter::make(const NSURL& url, const std::string& fileType,
    std::optional<AVError>* error)
{
    return makeForPath(url.absoluteString(), localFilePath(url), fileType, error);
}

std::shared_ptr<AVAssetWriter> AVAssetWriter::make(const std::string& url, const std::string& fileType,
    std::optional<AVError>* error)
{
    return makeForPath(url, filePathFromURL(url), fileType, error);
}

std::shared_ptr<AVAssetWriter> AVAssetWriter::makeForPath(const std::string& url, const std::string& path,
    const std::string& fileType, std::optional<AVError>* error)
{
    auto fail = [&](int code, const std::string& message) -> std::shared_ptr<AVAssetWriter> {
        if (error)
            *error = makeAVError(code, message);
        return nullptr;
    };
    if (error)
        error->reset();
    // Only QuickTime and MPEG-4 containers are written.
    if (fileType != AVFileTypeQuickTimeMovie && fileType != AVFileTypeMPEG4)
        return fail(AVErrorOperationNotAllowed, "Unsupported file type " + fileType);
    if (path.empty())
        return fail(AVErrorOperationNotAllowed, "Not a local file URL: " + url);
    fs::path target(path);
    std::error_code code;
    // A bare filename has an empty parent, so the current folder is checked; a path ending in a
    // slash has no filename.
    if (!target.has_filename() || !fs::is_directory(target.parent_path().empty() ? "." : target.parent_path(), code))
        return fail(AVErrorOperationNotAllowed, "No folder for " + path);
    // symlink_status does not follow links, so a dangling link also counts as an existing file.
    if (fs::symlink_status(target, code).type() != fs::file_type::not_found)
        return fail(AVErrorFileAlreadyExists, "A file already exists at " + path);
    return std::make_shared<AVAssetWriter>(url, path, fileType);
}

AVAssetWriter::AVAssetWriter(std::string url, std::string path, std::string fileType)
    : m_url(std::move(url))
    , m_path(std::move(path))
    , m_fileType(std::move(fileType))
    , m_stored(std::make_unique<StoredTracks>())
{
}

AVAssetWriter::~AVAssetWriter()
{
    // A writer dropped while writing leaves no half-written file behind.
    stopEncodingLocked();
    if (!m_temporaryPath.empty())
        discardPartialFile();
}

bool AVAssetWriter::canAddInput(const std::shared_ptr<AVAssetWriterInput>& input) const
{
    std::lock_guard lock(m_mutex);
    // Inputs already attached to a writer are refused.
    if (!input || m_status != AVAssetWriterStatus::Unknown || input->writer())
        return false;
    // Audio is stored as the reader gives it; metadata needs the keys of its samples.
    if (input->mediaType() == AVMediaTypeAudio)
        return input->outputSettings().isNull();
    if (input->mediaType() == AVMediaTypeMetadata) {
        const auto& hint = input->sourceFormatHint();
        return input->outputSettings().isNull() && hint && hint->mediaSubType() == kCMMetadataFormatType_Boxed;
    }
    if (input->mediaType() != AVMediaTypeVideo)
        return false;
    // Video needs the H.264 codec and positive dimensions.
    auto codec = input->outputSettings()[AVVideoCodecKey].stringValue();
    return codec && *codec == AVVideoCodecTypeH264 && input->width() > 0 && input->height() > 0;
}

void AVAssetWriter::addInput(std::shared_ptr<AVAssetWriterInput> input)
{
    if (!canAddInput(input))
        return;
    input->m_writer = weak_from_this();
    if (input->mediaType() == AVMediaTypeAudio) {
        // Audio and metadata inputs are numbered by StoredTracks; video inputs count earlier video
        // inputs, so the first is 0 and the second 1, matching their order in startWriting.
        input->m_trackIndex = m_stored->addAudioTrack();
    } else if (input->mediaType() == AVMediaTypeMetadata) {
        input->m_trackIndex = m_stored->addMetadataTrack(input->sourceFormatHint());
    } else {
        input->m_trackIndex = static_cast<std::size_t>(std::count_if(m_inputs.begin(), m_inputs.end(),
            [](const auto& added) { return added->mediaType() == AVMediaTypeVideo; }));
    }
    m_inputs.push_back(std::move(input));
}

bool AVAssetWriter::startWriting()
{
    std::lock_guard lock(m_mutex);
    if (m_status != AVAssetWriterStatus::Unknown)
        return false;
    // Only video tracks go to the encoder, in the order of m_inputs.
    std::vector<MovieEncoder::VideoTrack> tracks;
    for (auto& input : m_inputs) {
        if (input->mediaType() == AVMediaTypeVideo)
            tracks.push_back({ input->width(), input->height(), input->transform() });
    }
    std::vector<MovieEncoder::MetadataEntry> metadata;
    for (const AVMetadataItem& item : m_metadata) {
        // Values that are not strings are written as their description.
        std::string text = item.value.isString() ? *item.value.stringValue() : item.value.description();
        metadata.push_back({ item.key, text });
    }
    // Chosen before the encoder is created, so failLocked can remove whatever a failed create left
    // behind.
    m_temporaryPath = temporaryPathBeside(m_path);
    std::string message;
    auto container = m_fileType == AVFileTypeMPEG4 ? MovieEncoder::Container::MPEG4 : MovieEncoder::Container::QuickTime;
    auto encoder = MovieEncoder::create(m_temporaryPath, container, tracks, metadata, &message);
    if (!encoder) {
        failLocked(makeAVError(AVErrorUnknown, "Cannot start writing " + m_path + ": " + message));
        return false;
    }
    m_encoding = std::make_shared<EncodingQueue>(std::move(encoder), picturesBuffered);
    // Writing is set only once the queue exists, so every path that checks Writing finds
    // m_encoding.
    m_status = AVAssetWriterStatus::Writing;
    return true;
}

void AVAssetWriter::startSessionAtSourceTime(CMTime time)
{
    std::lock_guard lock(m_mutex);
    // The first numeric time wins; later calls are ignored, and appends are refused until a time
    // is set.
    if (m_status == AVAssetWriterStatus::Writing && !m_sessionStart && time.isNumeric())
        m_sessionStart = time;
}

std::shared_ptr<EncodingQueue> AVAssetWriter::encodingWhileTakingMedia()
{
    std::lock_guard lock(m_mutex);
    settleEncodingFailureLocked();
    // After finishing is requested, no input is ready for more data.
    if (m_status != AVAssetWriterStatus::Writing || m_finishing)
        return nullptr;
    return m_encoding;
}

bool AVAssetWriter::isReadyForMoreMediaData(const AVAssetWriterInput& input)
{
    auto encoding = encodingWhileTakingMedia();
    if (!encoding)
        return false;
    // Audio and metadata go to StoredTracks, so they never wait on the encoder.
    if (input.mediaType() != AVMediaTypeVideo)
        return true;
    if (encoding->hasRoom())
        return true;
    // Real-time inputs get false at once; others wait up to 100 ms for room.
    return !input.expectsMediaDataInRealTime() && encoding->waitForRoom(readinessWait);
}

bool AVAssetWriter::append(const AVAssetWriterInput& input, const CVPixelBufferRef& picture, CMTime time)
{
    std::shared_ptr<EncodingQueue> encoding;
    CMTime relativeTime;
    {
        std::lock_guard lock(m_mutex);
        settleEncodingFailureLocked();
        if (m_status != AVAssetWriterStatus::Writing || m_finishing || !m_sessionStart || !m_encoding)
            return false;
        encoding = m_encoding;
        // Times become relative to the session start: with the session at 10 s, a picture at 10.5
        // s is stored at 0.5 s.
        relativeTime = CMTimeSubtract(time, *m_sessionStart);
    }
    // Unlocked: a full queue holds this caller until the encoder makes room, and status stays readable meanwhile.
    return encoding->push(input.m_trackIndex, picture, relativeTime, nullptr);
}

bool AVAssetWriter::appendPassThrough(const AVAssetWriterInput& input, const CMSampleBufferRef& sample)
{
    std::lock_guard lock(m_mutex);
    settleEncodingFailureLocked();
    if (m_status != AVAssetWriterStatus::Writing || m_finishing || !m_sessionStart || input.mediaType() != AVMediaTypeAudio)
        return false;
    return m_stored->appendAudio(input.m_trackIndex, sample, *m_sessionStart, nullptr);
}

bool AVAssetWriter::appendTimedMetadataGroup(const AVAssetWriterInput& input, const AVTimedMetadataGroup& group)
{
    std::lock_guard lock(m_mutex);
    settleEncodingFailureLocked();
    if (m_status != AVAssetWriterStatus::Writing || m_finishing || !m_sessionStart || input.mediaType() != AVMediaTypeMetadata)
        return false;
    return m_stored->appendMetadata(input.m_trackIndex, group, *m_sessionStart, nullptr);
}

// Waits only for video, and reports true whenever the writer still takes media, even if no room
// appeared.
bool AVAssetWriter::waitForRoom(const AVAssetWriterInput& input)
{
    auto encoding = encodingWhileTakingMedia();
    if (!encoding)
        return false;
    if (input.mediaType() == AVMediaTypeVideo)
        encoding->waitForRoom(readinessWait);
    return true;
}

void AVAssetWriter::finishWritingWithCompletionHandler(std::function<void()> handler)
{
    {
        std::lock_guard lock(m_mutex);
        // Set before posting, so appends fail at once; a writer that is not Writing still has its
        // handler called.
        if (m_status == AVAssetWriterStatus::Writing && !m_finishing)
            m_finishing = true;
    }
    std::shared_ptr<AVAssetWriter> self = shared_from_this();
    assetWriterQueue().post([self, handler = std::move(handler)] {
        std::shared_ptr<EncodingQueue> encoding;
        {
            std::lock_guard lock(self->m_mutex);
            self->settleEncodingFailureLocked();
            // A writer that failed or was cancelled skips finishing and just calls the handler.
            if (self->m_status == AVAssetWriterStatus::Writing)
                encoding = self->m_encoding;
        }
        if (encoding) {
            // The pictures still queued are encoded first; cancelWriting() can still cut this short.
            std::string message;
            // Runs unlocked, so status queries and cancelWriting proceed while the queue drains.
            bool finished = encoding->finish(&message);
            std::vector<StoredTracks::MetadataEntry> metadata;
            for (const AVMetadataItem& item : self->m_metadata)
                metadata.push_back({ item.key, item.value.isString() ? *item.value.stringValue() : item.value.description() });
            // The audio and timed metadata join the complete movie before it moves into place.
            if (finished)
                finished = self->m_stored->addTo(self->m_temporaryPath, metadata, &message);
            std::lock_guard lock(self->m_mutex);
            // If cancelWriting or a failure ran meanwhile, m_encoding was reset and nothing is
            // renamed.
            if (self->m_status == AVAssetWriterStatus::Writing && self->m_encoding == encoding) {
                self->stopEncodingLocked();
                std::error_code code;
                if (finished)
                    fs::rename(self->m_temporaryPath, self->m_path, code);
                // A failed rename is a failure too, and failLocked removes the temporary file.
                if (!finished || code) {
                    self->failLocked(makeAVError(AVErrorUnknown, finished ? "Cannot move the movie into place: " + code.message() : message));
                } else {
                    // Cleared after the move, so later discards never touch the path.
                    self->m_temporaryPath.clear();
                    self->m_status = AVAssetWriterStatus::Completed;
                }
            }
        }
        if (handler)
            handler();
    });
}

void AVAssetWriter::cancelWriting()
{
    std::lock_guard lock(m_mutex);
    // Completed, Failed and Cancelled writers stay as they are.
    if (m_status != AVAssetWriterStatus::Writing && m_status != AVAssetWriterStatus::Unknown)
        return;
    stopEncodingLocked();
    discardPartialFile();
    m_status = AVAssetWriterStatus::Cancelled;
}

AVAssetWriterStatus AVAssetWriter::status() const
{
    std::lock_guard lock(m_mutex);
    // Reports an encoder failure not yet settled, without changing state, since this method is
    // const.
    if (encodingFailureLocked())
        return AVAssetWriterStatus::Failed;
    return m_status;
}

std::optional<AVError> AVAssetWriter::error() const
{
    std::lock_guard lock(m_mutex);
    if (auto failure = encodingFailureLocked())
        return makeAVError(AVErrorUnknown, *failure);
    return m_error;
}

// The encoder fails on its own thread; the writer takes it up at its next call.
std::optional<std::string> AVAssetWriter::encodingFailureLocked() const
{
    // Only a writer still writing can have an unsettled encoder failure.
    if (m_status != AVAssetWriterStatus::Writing || !m_encoding)
        return std::nullopt;
    return m_encoding->failure();
}

void AVAssetWriter::settleEncodingFailureLocked()
{
    if (auto failure = encodingFailureLocked())
        failLocked(makeAVError(AVErrorUnknown, *failure));
}

void AVAssetWriter::stopEncodingLocked()
{
    if (!m_encoding)
        return;
    m_encoding->abandon();
    m_encoding.reset();
}

void AVAssetWriter::failLocked(AVError error)
{
    stopEncodingLocked();
    // The encoder is stopped first, so nothing writes to the file after it is removed.
    discardPartialFile();
    m_error = std::move(error);
    m_status = AVAssetWriterStatus::Failed;
}

void AVAssetWriter::discardPartialFile()
{
    // Empty when writing never started, or when the file was already moved or removed.
    if (m_temporaryPath.empty())
        return;
    std::error_code code;
    fs::remove(m_temporaryPath, code);
    m_temporaryPath.clear();
}
