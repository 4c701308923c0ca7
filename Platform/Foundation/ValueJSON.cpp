/*
 * Converts between Value and nlohmann::json. fromJSON first scans the text for bracket depth, then
 * parses it and converts the tree recursively with fromJson; toJSON converts with toJson and dumps
 * the result. The mapping is lossy: data, dates and functions are written as base64 strings, ISO
 * 8601 strings and null, and read back as plain strings or null, never as Data or Date.
 */
#include "Foundation/Value.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using Json = nlohmann::json;

Value fromJson(const Json& json)
{
    switch (json.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return Value();
    case Json::value_t::boolean:
        return Value(json.get<bool>());
    case Json::value_t::number_integer:
        return Value(static_cast<long long>(json.get<std::int64_t>()));
    // Unsigned numbers above INT64_MAX, such as 18446744073709551615, become doubles and lose
    // exactness; smaller ones stay integers.
    case Json::value_t::number_unsigned: {
        auto number = json.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(INT64_MAX))
            return Value(static_cast<double>(number));
        return Value(static_cast<long long>(number));
    }
    case Json::value_t::number_float:
        return Value(json.get<double>());
    case Json::value_t::string:
        return Value(json.get<std::string>());
    case Json::value_t::binary:
        return Value(Value::Data(json.get_binary().begin(), json.get_binary().end()));
    case Json::value_t::array: {
        Value::Array items;
        items.reserve(json.size());
        for (auto& item : json)
            items.push_back(fromJson(item));
        return Value(std::move(items));
    }
    case Json::value_t::object: {
        Value::Dictionary members;
        for (auto& [key, item] : json.items())
            members.emplace(key, fromJson(item));
        return Value(std::move(members));
    }
    }
    return Value();
}

// Each group of three bytes yields four characters and a short final group is padded with '=', so
// one byte gives two characters then "==", and four bytes give eight characters.
std::string base64(const Value::Data& data)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        std::uint32_t chunk = data[i] << 16;
        if (i + 1 < data.size())
            chunk |= data[i + 1] << 8;
        if (i + 2 < data.size())
            chunk |= data[i + 2];
        out += alphabet[(chunk >> 18) & 63];
        out += alphabet[(chunk >> 12) & 63];
        out += i + 1 < data.size() ? alphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < data.size() ? alphabet[chunk & 63] : '=';
    }
    return out;
}

Json toJson(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
    case Value::Type::Function:
        return nullptr;
    case Value::Type::Boolean:
        return *value.boolValue();
    case Value::Type::Integer:
        return *value.integerValue();
    case Value::Type::Double: {
        double number = *value.doubleValue();
        // JSON has no infinities or NaN.
        if (!std::isfinite(number))
            return nullptr;
        return number;
    }
    case Value::Type::String:
        return *value.stringValue();
    case Value::Type::Data:
        return base64(*value.data());
    case Value::Type::Date:
        return value.dateValue()->iso8601();
    case Value::Type::Array: {
        Json items = Json::array();
        for (auto& item : *value.array())
            items.push_back(toJson(item));
        return items;
    }
    case Value::Type::Dictionary: {
        Json members = Json::object();
        for (auto& [key, item] : *value.dictionary())
            members[key] = toJson(item);
        return members;
    }
    }
    return nullptr;
}

// Reading is recursive; hostile input must not exhaust the stack.
constexpr int maximumNesting = 512;

// Counts '[' and '{' outside string literals, where a backslash skips the next character so an
// escaped quote does not end the string; the 513th open level returns true, so 512 levels pass.
bool nestsTooDeeply(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if ((c == '[' || c == '{') && ++depth > maximumNesting)
            return true;
        else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}

}

std::optional<Value> Value::fromJSON(std::string_view text, std::string* error)
{
    // Rejecting here means neither the parser nor fromJson ever walks the deep input.
    if (nestsTooDeeply(text)) {
        if (error)
            *error = "nesting deeper than " + std::to_string(maximumNesting) + " levels";
        return std::nullopt;
    }
    try {
        return fromJson(Json::parse(text.begin(), text.end()));
    } catch (const Json::exception& exception) {
        if (error)
            *error = exception.what();
        return std::nullopt;
    }
}

std::string Value::toJSON(bool pretty) const
{
    // Invalid UTF-8 in strings is replaced rather than thrown on.
    return toJson(*this).dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}
