#pragma once

#include "Foundation/Value.h"

#include <cstdint>
#include <vector>

// EXIF metadata of JPEG files (libexif underneath): the image-property dictionaries that go into
// and come out of an APP1 segment. Handled: {TIFF} Make, Model and Software, and {MakerApple}.
namespace ExifSegment {

using Data = std::vector<std::uint8_t>;

// A JPEG with an EXIF segment for `properties` placed after its first segments; the JPEG itself
// when the properties carry no EXIF metadata; empty when they cannot be written (a maker-note
// dictionary with keys that are no tag numbers or values of other kinds).
Data insert(const Data& jpeg, const Value& properties);

// The EXIF dictionaries of a JPEG, none when it has no EXIF segment.
Value::Dictionary read(const Data& jpeg);

}
