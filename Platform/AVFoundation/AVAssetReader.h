#pragma once

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVAssetReaderTrackOutput.h"
#include "AVFoundation/AVError.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

enum class AVAssetReaderStatus { Unknown, Reading, Completed, Failed, Cancelled };

// Reads the samples of an asset's tracks through the outputs added to it.
class AVAssetReader : public std::enable_shared_from_this<AVAssetReader> {
public:
    // Null, with `error` set, when the asset's file cannot be read as a movie.
    static std::shared_ptr<AVAssetReader> make(std::shared_ptr<AVAsset> asset, std::optional<AVError>* error = nullptr);

    explicit AVAssetReader(std::shared_ptr<AVAsset> asset);
    ~AVAssetReader();

    const std::shared_ptr<AVAsset>& asset() const { return m_asset; }
    const std::vector<std::shared_ptr<AVAssetReaderTrackOutput>>& outputs() const { return m_outputs; }

    // Outputs can be added before reading starts, for tracks of this asset, with settings the kit honours.
    bool canAddOutput(const std::shared_ptr<AVAssetReaderTrackOutput>& output) const;
    void addOutput(std::shared_ptr<AVAssetReaderTrackOutput> output);

    bool startReading();
    void cancelReading();
    AVAssetReaderStatus status() const { return m_status.load(); }
    std::optional<AVError> error() const;

private:
    friend class AVAssetReaderTrackOutput;
    void outputDidEnd(bool failed, const std::string& message);
    void fail(AVError error);

    std::shared_ptr<AVAsset> m_asset;
    std::vector<std::shared_ptr<AVAssetReaderTrackOutput>> m_outputs;
    std::atomic<AVAssetReaderStatus> m_status { AVAssetReaderStatus::Unknown };
    mutable std::mutex m_mutex;
    std::optional<AVError> m_error;
};
