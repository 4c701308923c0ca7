#pragma once

#include <cstdint>

using CVReturn = std::int32_t;
using OSType = std::uint32_t;

inline constexpr CVReturn kCVReturnSuccess = 0;
inline constexpr CVReturn kCVReturnError = -6660;
inline constexpr CVReturn kCVReturnInvalidArgument = -6661;
inline constexpr CVReturn kCVReturnAllocationFailed = -6662;
inline constexpr CVReturn kCVReturnInvalidPixelFormat = -6680;
inline constexpr CVReturn kCVReturnPixelBufferNotMetalCompatible = -6684;

// 'BGRA': 8-bit blue, green, red, alpha.
inline constexpr OSType kCVPixelFormatType_32BGRA = 0x42475241;

// Keys of pixel buffer attribute and output setting dictionaries.
inline constexpr const char* kCVPixelBufferPixelFormatTypeKey = "PixelFormatType";
inline constexpr const char* kCVPixelBufferWidthKey = "Width";
inline constexpr const char* kCVPixelBufferHeightKey = "Height";
