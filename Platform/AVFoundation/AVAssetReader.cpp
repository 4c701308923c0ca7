/*
 * Reads an asset's tracks through its outputs. The atomic status moves from Unknown to Reading,
 * then to Completed, Failed or Cancelled. The expected order is make, addOutput, startReading,
 * then copyNextSampleBuffer on each output. Outputs report their end through outputDidEnd. The
 * error is guarded by m_mutex.
 */
#include "AVFoundation/AVAssetReader.h"

#include <algorithm>

std::shared_ptr<AVAssetReader> AVAssetReader::make(std::shared_ptr<AVAsset> asset, std::optional<AVError>* error)
{
    if (error)
        error->reset();
    if (!asset)
        return nullptr;
    // Forces a synchronous load, so the status check below reflects the actual file rather than
    // Unknown.
    asset->tracks();
    std::optional<AVError> loadError;
    if (asset->statusOfValueForKey("tracks", &loadError) != AVKeyValueStatus::Loaded) {
        if (error)
            *error = loadError;
        return nullptr;
    }
    return std::make_shared<AVAssetReader>(std::move(asset));
}

AVAssetReader::AVAssetReader(std::shared_ptr<AVAsset> asset)
    : m_asset(std::move(asset))
{
}

bool AVAssetReader::canAddOutput(const std::shared_ptr<AVAssetReaderTrackOutput>& output) const
{
    // Outputs can be added only before reading starts.
    if (!output || status() != AVAssetReaderStatus::Unknown || !output->isSupported())
        return false;
    // The track's asset is held weakly, so a track whose asset is gone compares as null and is
    // rejected.
    if (output->track()->asset() != m_asset)
        return false;
    // The same output cannot be added twice.
    return std::find(m_outputs.begin(), m_outputs.end(), output) == m_outputs.end();
}

void AVAssetReader::addOutput(std::shared_ptr<AVAssetReaderTrackOutput> output)
{
    if (!canAddOutput(output))
        return;
    // Weak, so an output can report its end without keeping the reader alive.
    output->m_reader = weak_from_this();
    m_outputs.push_back(std::move(output));
}

bool AVAssetReader::startReading()
{
    if (status() != AVAssetReaderStatus::Unknown)
        return false;
    for (auto& output : m_outputs) {
        std::string message;
        if (!output->open(m_asset->filePath(), &message)) {
            // Stops every output, including those not yet opened; for those the call does nothing,
            // since they hold no prefetcher.
            for (auto& opened : m_outputs)
                opened->stopDecoding();
            fail(makeAVError(AVErrorDecodeFailed, "Cannot decode track " + std::to_string(output->track()->trackID()) + ": " + message));
            return false;
        }
    }
    m_status = AVAssetReaderStatus::Reading;
    return true;
}

AVAssetReader::~AVAssetReader()
{
    // Outputs may outlive their reader; their decoding must not.
    for (auto& output : m_outputs)
        output->stopDecoding();
}

void AVAssetReader::cancelReading()
{
    AVAssetReaderStatus expected = AVAssetReaderStatus::Reading;
    // Cancels from Reading or Unknown; Completed and Failed keep their status, though outputs are
    // still stopped.
    if (!m_status.compare_exchange_strong(expected, AVAssetReaderStatus::Cancelled)) {
        expected = AVAssetReaderStatus::Unknown;
        m_status.compare_exchange_strong(expected, AVAssetReaderStatus::Cancelled);
    }
    for (auto& output : m_outputs)
        output->stopDecoding();
}

std::optional<AVError> AVAssetReader::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void AVAssetReader::fail(AVError error)
{
    {
        std::lock_guard lock(m_mutex);
        m_error = std::move(error);
    }
    // Status is set after the error is stored, so whoever sees Failed finds the error.
    m_status = AVAssetReaderStatus::Failed;
}

// Reading completes when every output has delivered its last sample.
void AVAssetReader::outputDidEnd(bool failed, const std::string& message)
{
    // Ends that arrive after a cancel or failure change nothing.
    if (status() != AVAssetReaderStatus::Reading)
        return;
    if (failed) {
        fail(makeAVError(AVErrorDecodeFailed, "Cannot decode: " + message));
        return;
    }
    // Each output sets its m_ended before calling here, so the last output to finish sees all
    // ended.
    bool allEnded = std::all_of(m_outputs.begin(), m_outputs.end(), [](auto& output) { return output->m_ended; });
    if (allEnded)
        m_status = AVAssetReaderStatus::Completed;
}
