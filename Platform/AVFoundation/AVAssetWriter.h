#pragma once

#include "AVFoundation/AVAssetWriterInput.h"
#include "AVFoundation/AVError.h"
#include "AVFoundation/AVMetadataItem.h"
#include "AVFoundation/AVTimedMetadataGroup.h"
#include "Foundation/NSURL.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class EncodingQueue;
class StoredTracks;

enum class AVAssetWriterStatus { Unknown, Writing, Completed, Failed, Cancelled };

// Writes a movie file from the inputs added to it. The file appears at its URL only when
// writing has completed: until then it is written under a hidden temporary name beside it.
class AVAssetWriter : public std::enable_shared_from_this<AVAssetWriter> {
public:
    // Null, with `error` set, when the URL is not a local file in an existing folder, a file is
    // already there, or the file type is not QuickTime movie or MPEG-4.
    static std::shared_ptr<AVAssetWriter> make(const NSURL& url, const std::string& fileType,
        std::optional<AVError>* error = nullptr);
    // A file URL or a plain path.
    static std::shared_ptr<AVAssetWriter> make(const std::string& url, const std::string& fileType,
        std::optional<AVError>* error = nullptr);
    static std::shared_ptr<AVAssetWriter> assetWriterWithURL(const NSURL& url, const std::string& fileType,
        std::optional<AVError>* error = nullptr)
    {
        return make(url, fileType, error);
    }

    AVAssetWriter(std::string url, std::string path, std::string fileType);
    ~AVAssetWriter();

    const std::string& outputURL() const { return m_url; }
    const std::string& outputFileType() const { return m_fileType; }
    const std::vector<AVMetadataItem>& metadata() const { return m_metadata; }
    void setMetadata(std::vector<AVMetadataItem> items) { m_metadata = std::move(items); }

    bool canAddInput(const std::shared_ptr<AVAssetWriterInput>& input) const;
    void addInput(std::shared_ptr<AVAssetWriterInput> input);
    const std::vector<std::shared_ptr<AVAssetWriterInput>>& inputs() const { return m_inputs; }

    // Opens the file and the encoders. False, with status failed and an error, when it cannot.
    bool startWriting();
    // Times of appended samples are counted from here.
    void startSessionAtSourceTime(CMTime time);
    // Completes the file on the kit's writer queue and calls `handler` there, whatever the outcome.
    void finishWritingWithCompletionHandler(std::function<void()> handler);
    void cancelWriting();

    // An encoding failure shows here from the first call after it happened.
    AVAssetWriterStatus status() const;
    std::optional<AVError> error() const;

private:
    friend class AVAssetWriterInput;
    friend class AVAssetWriterInputMetadataAdaptor;
    static std::shared_ptr<AVAssetWriter> makeForPath(const std::string& url, const std::string& path,
        const std::string& fileType, std::optional<AVError>* error);
    bool isReadyForMoreMediaData(const AVAssetWriterInput& input);
    bool append(const AVAssetWriterInput& input, const CVPixelBufferRef& picture, CMTime time);
    bool appendPassThrough(const AVAssetWriterInput& input, const CMSampleBufferRef& sample);
    bool appendTimedMetadataGroup(const AVAssetWriterInput& input, const AVTimedMetadataGroup& group);
    // The encoder while the writer takes media; null otherwise.
    std::shared_ptr<EncodingQueue> encodingWhileTakingMedia();
    // Waits a little for the input to become ready; false once the writer takes no more media.
    bool waitForRoom(const AVAssetWriterInput& input);
    std::optional<std::string> encodingFailureLocked() const;
    void settleEncodingFailureLocked();
    void stopEncodingLocked();
    void failLocked(AVError error);
    void discardPartialFile();

    std::string m_url;
    std::string m_path;
    std::string m_temporaryPath;
    std::string m_fileType;
    std::vector<AVMetadataItem> m_metadata;
    std::vector<std::shared_ptr<AVAssetWriterInput>> m_inputs;

    mutable std::mutex m_mutex;
    AVAssetWriterStatus m_status { AVAssetWriterStatus::Unknown };
    std::optional<AVError> m_error;
    std::optional<CMTime> m_sessionStart;
    std::shared_ptr<EncodingQueue> m_encoding;
    std::unique_ptr<StoredTracks> m_stored;
    bool m_finishing { false };
};
