/*
 * Error domain and codes for photo-library failures, plus a helper that wraps a code and a message
 * into an NSError, with the message under the localized description key.
 */
#pragma once

#include "Foundation/NSError.h"

inline constexpr const char* PHPhotosErrorDomain = "PHPhotosErrorDomain";
inline constexpr int PHPhotosErrorInvalidResource = 3303;
inline constexpr int PHPhotosErrorNotEnoughSpace = 3305;
inline constexpr int PHPhotosErrorOperationInterrupted = 3114;
inline constexpr int PHPhotosErrorInvalid = -1;

inline NSError makePHError(int code, std::string description)
{
    return NSError::make(PHPhotosErrorDomain, code, { { NSLocalizedDescriptionKey, Value(std::move(description)) } });
}
