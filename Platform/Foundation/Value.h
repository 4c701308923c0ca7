#pragma once

#include "Foundation/NSDate.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The one "any value" of the system: JSON objects, user-default values, analytics properties,
// pasteboard items, and scripts built in code (which may hold a function returning a float).
class Value {
public:
    enum class Type { Null, Boolean, Integer, Double, String, Data, Date, Array, Dictionary, Function };

    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;
    using Data = std::vector<std::uint8_t>;
    using Function = std::function<float()>;

    Value() = default;
    Value(std::nullptr_t) { }
    Value(bool value) : m_storage(value) { }
    Value(int value) : m_storage(static_cast<std::int64_t>(value)) { }
    Value(long value) : m_storage(static_cast<std::int64_t>(value)) { }
    Value(long long value) : m_storage(static_cast<std::int64_t>(value)) { }
    Value(unsigned value) : m_storage(static_cast<std::int64_t>(value)) { }
    Value(double value) : m_storage(value) { }
    Value(float value) : m_storage(static_cast<double>(value)) { }
    Value(std::string value) : m_storage(std::move(value)) { }
    Value(std::string_view value) : m_storage(std::string(value)) { }
    Value(const char* value) : m_storage(std::string(value)) { }
    Value(Data value) : m_storage(std::move(value)) { }
    Value(NSDate value) : m_storage(value) { }
    Value(Array value) : m_storage(std::move(value)) { }
    Value(Dictionary value) : m_storage(std::move(value)) { }
    Value(Function function) : m_storage(std::make_shared<const Function>(std::move(function))) { }

    // Builds arrays and dictionaries in place: Value::array({1, "a"}), Value::dictionary({{"k", 1}}).
    static Value array(std::initializer_list<Value> items) { return Value(Array(items)); }
    static Value dictionary(std::initializer_list<Dictionary::value_type> items) { return Value(Dictionary(items)); }

    Type type() const { return static_cast<Type>(m_storage.index()); }
    static const char* typeName(Type type);
    bool isNull() const { return type() == Type::Null; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInteger() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isFunction() const { return type() == Type::Function; }

    // Typed reads: empty when the value is of another type. Numbers read as either kind.
    std::optional<bool> boolValue() const;
    std::optional<std::int64_t> integerValue() const;
    std::optional<double> doubleValue() const;
    std::optional<std::string> stringValue() const;
    std::optional<NSDate> dateValue() const;
    // Null when the value is of another type.
    const Data* data() const { return std::get_if<Data>(&m_storage); }
    const Array* array() const { return std::get_if<Array>(&m_storage); }
    Array* array() { return std::get_if<Array>(&m_storage); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&m_storage); }
    Dictionary* dictionary() { return std::get_if<Dictionary>(&m_storage); }
    const Function* function() const;

    // Dictionary member or array element; null when absent or when this is no container.
    const Value& operator[](const std::string& key) const;
    const Value& operator[](const char* key) const { return (*this)[std::string(key)]; }
    const Value& operator[](std::size_t index) const;
    const Value& operator[](int index) const { return index < 0 ? (*this)[SIZE_MAX] : (*this)[static_cast<std::size_t>(index)]; }
    bool contains(const std::string& key) const;
    std::size_t count() const;

    // Two functions are equal only when they are the same function object.
    bool operator==(const Value& other) const;

    // The standard text form: strings bare at top level and quoted inside containers,
    // ["a", 1], ["key": true], [:] for an empty dictionary.
    std::string description() const;

    // JSON. Reading gives no value (and the reason in `error`) for text that is no JSON.
    // Writing renders data as base64, dates as ISO 8601 strings and functions as null.
    static std::optional<Value> fromJSON(std::string_view text, std::string* error = nullptr);
    std::string toJSON(bool pretty = false) const;

private:
    void describe(std::string& out, bool nested) const;

    std::variant<std::monostate, bool, std::int64_t, double, std::string, Data, NSDate, Array, Dictionary,
        std::shared_ptr<const Function>>
        m_storage;
};
