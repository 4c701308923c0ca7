/*
 * Validates an array of key-description dictionaries and builds a boxed-metadata format
 * description from them, splitting each identifier into a key space and a key.
 */
#include "CoreMedia/CMFormatDescription.h"

OSStatus CMMetadataFormatDescriptionCreateWithMetadataSpecifications(std::nullptr_t, FourCharCode metadataType,
    const Value& keyDescriptions, CMMetadataFormatDescriptionRef* description)
{
    if (!description)
        return kCMFormatDescriptionError_InvalidParameter;
    // Cleared before any check, so every failure after this point leaves the output null.
    description->reset();
    if (metadataType != kCMMetadataFormatType_Boxed || !keyDescriptions.isArray() || keyDescriptions.count() == 0)
        return kCMFormatDescriptionError_InvalidParameter;
    std::vector<CMFormatDescription::MetadataSpecification> parsed;
    for (const Value& keyDescription : *keyDescriptions.array()) {
        auto identifier = keyDescription[kCMMetadataFormatDescriptionMetadataSpecificationKey_Identifier].stringValue();
        auto dataType = keyDescription[kCMMetadataFormatDescriptionMetadataSpecificationKey_DataType].stringValue();
        if (!identifier || !dataType || !keyDescription[kCMMetadataFormatDescriptionMetadataSpecificationKey_Identifier].isString())
            return kCMFormatDescriptionError_InvalidParameter;
        auto slash = identifier->find('/');
        // The key space must be exactly four characters before the slash, followed by a non-empty
        // key: "mdta/k" splits into "mdta" and "k", while "mdt/k" and "mdta/" both fail.
        if (slash != 4 || slash + 1 >= identifier->size() || dataType->empty())
            return kCMFormatDescriptionError_InvalidParameter;
        parsed.push_back({ identifier->substr(0, slash), identifier->substr(slash + 1), *dataType });
    }
    // Nothing is built until every entry has parsed, so one bad entry rejects the whole array.
    auto made = std::make_shared<CMFormatDescription>(kCMMediaType_Metadata, kCMMetadataFormatType_Boxed);
    made->setMetadataSpecifications(std::move(parsed));
    *description = std::move(made);
    return noErr;
}
