#pragma once

#include "Tavik/Modules/Detail/Records.h"

#include "Foundation/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace tavik {

// The records' JSON form, the web API's keys letter for letter. Decoding fails as a whole on a
// missing required key or a value of the wrong JSON type; members it does not know are ignored.
// Dates are internet date-times ("2019-05-01T12:34:56Z", "...56.789+02:00").
template<typename T>
struct JSONCoding;

#define TAVIK_JSON_CODING(Record)                                    \
    template<>                                                       \
    struct JSONCoding<Record> {                                      \
        static std::optional<Record> decode(const Value& json);      \
        static Value encode(const Record& record);                   \
    };

TAVIK_JSON_CODING(Url)
TAVIK_JSON_CODING(ProfileImageUrl)
TAVIK_JSON_CODING(User)
TAVIK_JSON_CODING(Photo)
TAVIK_JSON_CODING(Statistic)
TAVIK_JSON_CODING(PhotoStatistic)
TAVIK_JSON_CODING(std::vector<Photo>)
#undef TAVIK_JSON_CODING

// A whole answer body: JSON text decoded into T, or nothing.
template<typename T>
std::optional<T> decodeJSON(const Value::Data& body)
{
    auto json = Value::fromJSON(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    if (!json)
        return std::nullopt;
    return JSONCoding<T>::decode(*json);
}

template<typename T>
std::string encodeJSON(const T& record)
{
    return JSONCoding<T>::encode(record).toJSON();
}

// Internet date-time (RFC 3339): date, 'T', time with optional fraction, 'Z' or a numeric offset.
std::optional<NSDate> dateFromInternetDateTime(const std::string& text);
// UTC with 'Z'; a fraction only when the date has one.
std::string internetDateTime(NSDate date);

}
