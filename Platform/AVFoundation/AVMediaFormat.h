#pragma once

#include <string>

// Media types and file types: strings, as on the platform.
inline const std::string AVMediaTypeVideo = "vide";
inline const std::string AVMediaTypeAudio = "soun";
inline const std::string AVMediaTypeMetadata = "meta";

inline const std::string AVFileTypeQuickTimeMovie = "com.apple.quicktime-movie";
inline const std::string AVFileTypeMPEG4 = "public.mpeg-4";

// Keys of a video input's output settings.
inline constexpr const char* AVVideoCodecKey = "AVVideoCodecKey";
inline constexpr const char* AVVideoWidthKey = "AVVideoWidthKey";
inline constexpr const char* AVVideoHeightKey = "AVVideoHeightKey";
inline const std::string AVVideoCodecTypeH264 = "avc1";
inline const std::string AVVideoCodecH264 = AVVideoCodecTypeH264;
