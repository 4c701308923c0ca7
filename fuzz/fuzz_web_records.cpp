// The web API's answers: any body decodes into each record kind or is refused; a decoded record
// encodes to JSON that decodes to an equal record; internet date-times reformat to a fixed point.
#include "FuzzCheck.h"

#include "Tavik/Modules/Detail/RecordCoding.h"

#include <cstdint>
#include <string>

namespace {

template<typename T>
void roundTrip(const Value::Data& body)
{
    auto record = tavik::decodeJSON<T>(body);
    if (!record)
        return;
    std::string text = tavik::encodeJSON(*record);
    auto again = tavik::decodeJSON<T>(Value::Data(text.begin(), text.end()));
    FUZZ_CHECK(again);
    FUZZ_CHECK(*again == *record);
    FUZZ_CHECK(tavik::encodeJSON(*again) == text);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Value::Data body(data, data + size);
    roundTrip<tavik::Url>(body);
    roundTrip<tavik::ProfileImageUrl>(body);
    roundTrip<tavik::User>(body);
    roundTrip<tavik::Photo>(body);
    roundTrip<tavik::Statistic>(body);
    roundTrip<tavik::PhotoStatistic>(body);
    roundTrip<std::vector<tavik::Photo>>(body);

    if (auto date = tavik::dateFromInternetDateTime(std::string(body.begin(), body.end()))) {
        std::string text = tavik::internetDateTime(*date);
        auto again = tavik::dateFromInternetDateTime(text);
        FUZZ_CHECK(again);
        FUZZ_CHECK(tavik::internetDateTime(*again) == text);
    }
    return 0;
}
