// Value's JSON reader and writer: any text reads or is refused with a reason; what is read writes
// JSON that reads back to the same text.
#include "FuzzCheck.h"

#include "Foundation/Value.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    auto value = Value::fromJSON(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!value) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    (void)value->description();
    for (bool pretty : { false, true }) {
        std::string text = value->toJSON(pretty);
        auto again = Value::fromJSON(text);
        FUZZ_CHECK(again);
        // Infinities write as null, so the written form is the fixed point, not the first value.
        FUZZ_CHECK(again->toJSON(pretty) == text);
    }
    return 0;
}
