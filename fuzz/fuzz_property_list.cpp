// Binary property lists: any bytes read or are refused with a reason, and what is read writes, reads
// back and writes the same bytes again. Input that is JSON also goes the other way, from a value to
// bytes and back.
#include "FuzzCheck.h"

#include "Foundation/PropertyList.h"
#include "Foundation/Value.h"

#include <cstdint>
#include <string_view>

namespace {

void roundTrip(const Value& value)
{
    std::string error;
    auto bytes = PropertyList::toBinary(value, &error);
    if (!bytes) {
        FUZZ_CHECK(!error.empty());
        return;
    }
    auto again = PropertyList::fromBinary(*bytes, &error);
    FUZZ_CHECK(again);
    // Compared as written, since a NaN is not equal to itself.
    auto bytesAgain = PropertyList::toBinary(*again);
    FUZZ_CHECK(bytesAgain && *bytesAgain == *bytes);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    auto value = PropertyList::fromBinary(Value::Data(data, data + size), &error);
    if (value)
        roundTrip(*value);
    else
        FUZZ_CHECK(!error.empty());
    if (auto json = Value::fromJSON(std::string_view(reinterpret_cast<const char*>(data), size)))
        roundTrip(*json);
    return 0;
}
