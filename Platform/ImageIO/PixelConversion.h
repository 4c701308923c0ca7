#pragma once

#include <cstddef>
#include <cstdint>

// In-place conversions between straight and premultiplied alpha for BGRA pixels.
void premultiplyBGRA(std::uint8_t* pixels, std::size_t count);
void unpremultiplyBGRA(std::uint8_t* pixels, std::size_t count);
