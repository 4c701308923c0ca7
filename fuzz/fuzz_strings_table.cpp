// Localisation tables: any bytes read or are refused with a line and a reason.
#include "FuzzCheck.h"

#include "Foundation/StringsTable.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    StringsTable::Error error;
    auto table = StringsTable::parse(bytes, &error);
    if (!table) {
        FUZZ_CHECK(!error.message.empty());
        FUZZ_CHECK(error.line >= 1);
        return 0;
    }
    // Lookups of keys that may or may not be there, including the empty one.
    (void)table->find("");
    (void)table->find(bytes.substr(0, 16));
    return 0;
}
