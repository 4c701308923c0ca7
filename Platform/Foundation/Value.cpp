/*
 * Implements typed reads, lookups, equality and the text description for Value, whose storage is
 * one variant. type() turns the variant's index straight into the Type enum, so the enum and the
 * variant's alternatives must stay in the same order. A lookup that misses returns a shared null
 * by reference, so a chain like v["a"]["b"][0] never fails and ends in null.
 */
#include "Foundation/Value.h"

#include "Foundation/NumberText.h"

#include <charconv>
#include <cmath>
#include <ctime>

namespace {

const Value& nullValue()
{
    // Never destroyed: any thread may read a missing entry while the process exits.
    static const auto* null = new Value;
    return *null;
}

std::string formatDate(const NSDate& date)
{
    // Fractional seconds are floored, so 1.9 seconds after the epoch prints as 1970-01-01 00:00:01
    // +0000, and -0.5 prints as 1969-12-31 23:59:59 +0000.
    std::time_t seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970));
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

// Escapes only a double quote, a backslash and a newline, so a"b becomes "a\"b"; other control
// characters are copied unchanged.
void appendQuoted(std::string& out, const std::string& text)
{
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
}

}

const char* Value::typeName(Type type)
{
    switch (type) {
    case Type::Null: return "null";
    case Type::Boolean: return "Boolean";
    case Type::Integer: return "integer";
    case Type::Double: return "double";
    case Type::String: return "string";
    case Type::Data: return "data";
    case Type::Date: return "date";
    case Type::Array: return "array";
    case Type::Dictionary: return "dictionary";
    case Type::Function: return "function";
    }
    return "unknown";
}

std::optional<bool> Value::boolValue() const
{
    if (auto* value = std::get_if<bool>(&m_storage))
        return *value;
    return std::nullopt;
}

// Doubles are truncated toward zero, so 2.9 reads as 2 and -2.9 as -2; the ±9.2e18 bound keeps the
// cast below the int64 limit of about 9.22e18, and NaN, infinities and larger values read as
// empty.
std::optional<std::int64_t> Value::integerValue() const
{
    if (auto* value = std::get_if<std::int64_t>(&m_storage))
        return *value;
    if (auto* value = std::get_if<double>(&m_storage)) {
        if (!std::isfinite(*value) || *value >= 9.2e18 || *value <= -9.2e18)
            return std::nullopt;
        return static_cast<std::int64_t>(*value);
    }
    return std::nullopt;
}

std::optional<double> Value::doubleValue() const
{
    if (auto* value = std::get_if<double>(&m_storage))
        return *value;
    if (auto* value = std::get_if<std::int64_t>(&m_storage))
        return static_cast<double>(*value);
    return std::nullopt;
}

std::optional<std::string> Value::stringValue() const
{
    if (auto* value = std::get_if<std::string>(&m_storage))
        return *value;
    return std::nullopt;
}

std::optional<NSDate> Value::dateValue() const
{
    if (auto* value = std::get_if<NSDate>(&m_storage))
        return *value;
    return std::nullopt;
}

const Value::Function* Value::function() const
{
    if (auto* value = std::get_if<std::shared_ptr<const Function>>(&m_storage))
        return value->get();
    return nullptr;
}

// A missing key and a non-dictionary both return the shared null, so a stored null cannot be told
// from an absent key here; contains() can.
const Value& Value::operator[](const std::string& key) const
{
    auto* members = dictionary();
    if (!members)
        return nullValue();
    auto found = members->find(key);
    return found == members->end() ? nullValue() : found->second;
}

const Value& Value::operator[](std::size_t index) const
{
    auto* items = array();
    if (!items || index >= items->size())
        return nullValue();
    return (*items)[index];
}

bool Value::contains(const std::string& key) const
{
    auto* members = dictionary();
    return members && members->count(key);
}

std::size_t Value::count() const
{
    if (auto* items = array())
        return items->size();
    if (auto* members = dictionary())
        return members->size();
    return 0;
}

// Compares the variants directly: values of different alternatives are unequal, so integer 1 and
// double 1.0 differ, a NaN double never equals itself, and functions compare by their shared
// pointer.
bool Value::operator==(const Value& other) const
{
    return m_storage == other.m_storage;
}

std::string Value::description() const
{
    std::string out;
    describe(out, false);
    return out;
}

// nested only changes how strings print, and every element is described with it set to true, so
// inner strings are quoted.
void Value::describe(std::string& out, bool nested) const
{
    switch (type()) {
    case Type::Null:
        out += "nil";
        return;
    case Type::Boolean:
        out += *boolValue() ? "true" : "false";
        return;
    case Type::Integer:
        out += std::to_string(std::get<std::int64_t>(m_storage));
        return;
    case Type::Double:
        out += shortestNumberText(std::get<double>(m_storage));
        return;
    case Type::String:
        if (nested)
            appendQuoted(out, std::get<std::string>(m_storage));
        else
            out += std::get<std::string>(m_storage);
        return;
    case Type::Data:
        // Data prints only its length, so three bytes print as "3 bytes".
        out += std::to_string(data()->size()) + " bytes";
        return;
    case Type::Date:
        out += formatDate(std::get<NSDate>(m_storage));
        return;
    case Type::Array: {
        out += '[';
        bool first = true;
        for (auto& item : *array()) {
            if (!first)
                out += ", ";
            first = false;
            item.describe(out, true);
        }
        out += ']';
        return;
    }
    case Type::Dictionary: {
        // An empty dictionary needs its own form because the loop below would print "[]", the
        // empty array's form.
        if (dictionary()->empty()) {
            out += "[:]";
            return;
        }
        out += '[';
        bool first = true;
        // std::map iterates in key order, so keys always print sorted, whatever the order of
        // insertion.
        for (auto& [key, item] : *dictionary()) {
            if (!first)
                out += ", ";
            first = false;
            appendQuoted(out, key);
            out += ": ";
            item.describe(out, true);
        }
        out += ']';
        return;
    }
    case Type::Function:
        out += "(Function)";
        return;
    }
}
