#pragma once

#include "Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using FourCharCode = std::uint32_t;
using OSStatus = std::int32_t;
using CMMediaType = FourCharCode;

constexpr FourCharCode CMFourCharCode(const char (&code)[5])
{
    return (FourCharCode(std::uint8_t(code[0])) << 24) | (FourCharCode(std::uint8_t(code[1])) << 16)
        | (FourCharCode(std::uint8_t(code[2])) << 8) | FourCharCode(std::uint8_t(code[3]));
}

inline constexpr CMMediaType kCMMediaType_Video = CMFourCharCode("vide");
inline constexpr CMMediaType kCMMediaType_Audio = CMFourCharCode("soun");
inline constexpr CMMediaType kCMMediaType_Metadata = CMFourCharCode("meta");
inline constexpr FourCharCode kCMMetadataFormatType_Boxed = CMFourCharCode("mebx");

inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus kCMFormatDescriptionError_InvalidParameter = -12710;

// Keys of one metadata key description: the identifier is key space + "/" + key.
inline constexpr const char* kCMMetadataFormatDescriptionMetadataSpecificationKey_Identifier = "Identifier";
inline constexpr const char* kCMMetadataFormatDescriptionMetadataSpecificationKey_DataType = "DataType";

// What the samples of a track are: media type and subtype, and for boxed metadata the keys its
// samples may carry. Compressed audio carries its decoder's parameters, private to the media kit.
class CMFormatDescription {
public:
    struct MetadataSpecification {
        std::string keySpace;
        std::string key;
        std::string dataType;
        bool operator==(const MetadataSpecification&) const = default;
    };

    CMFormatDescription(CMMediaType mediaType, FourCharCode mediaSubType)
        : m_mediaType(mediaType)
        , m_mediaSubType(mediaSubType)
    {
    }

    CMMediaType mediaType() const { return m_mediaType; }
    FourCharCode mediaSubType() const { return m_mediaSubType; }

    const std::vector<MetadataSpecification>& metadataSpecifications() const { return m_keyDescriptions; }
    void setMetadataSpecifications(std::vector<MetadataSpecification> keyDescriptions) { m_keyDescriptions = std::move(keyDescriptions); }

    const std::shared_ptr<const void>& codecParameters() const { return m_codecParameters; }
    void setCodecParameters(std::shared_ptr<const void> parameters) { m_codecParameters = std::move(parameters); }

private:
    CMMediaType m_mediaType;
    FourCharCode m_mediaSubType;
    std::vector<MetadataSpecification> m_keyDescriptions;
    std::shared_ptr<const void> m_codecParameters;
};

using CMFormatDescriptionRef = std::shared_ptr<const CMFormatDescription>;
using CMMetadataFormatDescriptionRef = CMFormatDescriptionRef;

inline CMMediaType CMFormatDescriptionGetMediaType(const CMFormatDescriptionRef& description)
{
    return description ? description->mediaType() : 0;
}

// `keyDescriptions`: an array of dictionaries with an identifier ("mdta/com.example.key") and a
// data type. Only the boxed format is made; anything malformed gives
// kCMFormatDescriptionError_InvalidParameter and leaves `description` null.
OSStatus CMMetadataFormatDescriptionCreateWithMetadataSpecifications(std::nullptr_t allocator, FourCharCode metadataType,
    const Value& keyDescriptions, CMMetadataFormatDescriptionRef* description);
