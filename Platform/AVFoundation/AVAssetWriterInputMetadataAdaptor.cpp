/*
 * Checks that the input's writer still exists and the input is not finished, then leaves
 * validating each group to the writer.
 */
#include "AVFoundation/AVAssetWriterInputMetadataAdaptor.h"

#include "AVFoundation/AVAssetWriter.h"

std::shared_ptr<AVAssetWriterInputMetadataAdaptor> AVAssetWriterInputMetadataAdaptor::make(std::shared_ptr<AVAssetWriterInput> input)
{
    // A null input gives a null adaptor.
    if (!input)
        return nullptr;
    return std::make_shared<AVAssetWriterInputMetadataAdaptor>(std::move(input));
}

AVAssetWriterInputMetadataAdaptor::AVAssetWriterInputMetadataAdaptor(std::shared_ptr<AVAssetWriterInput> input)
    : m_input(std::move(input))
{
}

bool AVAssetWriterInputMetadataAdaptor::appendTimedMetadataGroup(const AVTimedMetadataGroup& group)
{
    auto writer = m_input->writer();
    return writer && !m_input->isFinished() && writer->appendTimedMetadataGroup(*m_input, group);
}
