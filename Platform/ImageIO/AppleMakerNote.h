#pragma once

#include "Foundation/Value.h"

#include <cstdint>
#include <optional>
#include <vector>

// The Apple maker note as the platform's cameras write it: the header "Apple iOS", version 1,
// "MM", then one big-endian IFD whose offsets count from the start of the note. Keys are tag
// numbers in decimal; strings become ASCII entries, integers signed 32-bit ones, data undefined bytes.
namespace AppleMakerNote {

// None when a key is not a tag number (0…65535) or a value is of another kind.
std::optional<std::vector<std::uint8_t>> encode(const Value::Dictionary& entries);
// None when the bytes are not such a note; entries of other types are left out.
std::optional<Value::Dictionary> decode(const std::uint8_t* bytes, std::size_t size);

}
