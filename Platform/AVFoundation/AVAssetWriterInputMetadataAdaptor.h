#pragma once

#include "AVFoundation/AVAssetWriterInput.h"
#include "AVFoundation/AVTimedMetadataGroup.h"

#include <memory>

// Appends timed metadata groups to a metadata input made with a boxed metadata format hint.
class AVAssetWriterInputMetadataAdaptor {
public:
    static std::shared_ptr<AVAssetWriterInputMetadataAdaptor> make(std::shared_ptr<AVAssetWriterInput> input);
    // The platform's spelling of make().
    static std::shared_ptr<AVAssetWriterInputMetadataAdaptor> assetWriterInputMetadataAdaptorWithAssetWriterInput(
        std::shared_ptr<AVAssetWriterInput> input)
    {
        return make(std::move(input));
    }

    explicit AVAssetWriterInputMetadataAdaptor(std::shared_ptr<AVAssetWriterInput> input);

    const std::shared_ptr<AVAssetWriterInput>& assetWriterInput() const { return m_input; }

    // False when the input is not writing, the group's range is not valid or starts before the
    // previous group ends, or an item's key is not in the format hint or its value does not fit
    // its data type.
    bool appendTimedMetadataGroup(const AVTimedMetadataGroup& group);

private:
    std::shared_ptr<AVAssetWriterInput> m_input;
};
