/*
 * Carries an error domain, a numeric code and a description. makeAVError always uses the default
 * domain, and equality compares all three fields.
 */
#pragma once

#include <string>

// What went wrong in a media operation, in the platform's error domain and codes.
struct AVError {
    std::string domain { "AVFoundationErrorDomain" };
    int code { 0 };
    std::string localizedDescription;

    bool operator==(const AVError&) const = default;
};

// Codes are negative constants. A default-constructed error has code 0, which matches none of
// them.
inline constexpr int AVErrorUnknown = -11800;
inline constexpr int AVErrorOutOfMemory = -11801;
inline constexpr int AVErrorDecodeFailed = -11821;
inline constexpr int AVErrorFileAlreadyExists = -11823;
inline constexpr int AVErrorInvalidSourceMedia = -11822;
inline constexpr int AVErrorFileFormatNotRecognized = -11828;
inline constexpr int AVErrorEncoderNotFound = -11834;
inline constexpr int AVErrorOperationNotAllowed = -11862;
inline constexpr int AVErrorNoImageAtTime = -11832;

inline AVError makeAVError(int code, std::string description)
{
    return AVError { "AVFoundationErrorDomain", code, std::move(description) };
}
