#pragma once

#include "Foundation/PropertyList.h"
#include "Foundation/Value.h"

#include <concepts>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

class KeyedEncoder;
class KeyedDecoder;

// A model says how it is stored (as a property list, or read from JSON) with two members, written by hand next to its fields:
//
//   void encode(KeyedEncoder& container) const
//   { container.encode(name, "name"); container.encode(age, "age"); }
//
//   static std::optional<Profile> decode(const KeyedDecoder& container)
//   {
//       auto name = container.decode<std::string>("name");
//       auto age = container.decode<int>("age");
//       if (!name || !age) return std::nullopt;
//       return Profile {*name, *age};
//   }
//
// Fields may be Booleans, integers, floating-point numbers, strings, Value::Data, NSDate, Value,
// other models, and std::vector, std::map<std::string, ...> and std::optional of these. An empty
// optional is left out when encoding and reads back as empty.
template<typename Model>
concept CodableModel = requires(const Model& model, KeyedEncoder& encoder,
    const KeyedDecoder& decoder) {
    model.encode(encoder);
    { Model::decode(decoder) } -> std::same_as<std::optional<Model>>;
};

struct PropertyListEncodingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace Coding {

template<typename T> struct IsOptional : std::false_type { };
template<typename T> struct IsOptional<std::optional<T>> : std::true_type { };
template<typename T> struct IsVector : std::false_type { };
template<typename T> struct IsVector<std::vector<T>> : std::true_type { };
template<> struct IsVector<Value::Data> : std::false_type { };
template<typename T> struct IsStringMap : std::false_type { };
template<typename T> struct IsStringMap<std::map<std::string, T>> : std::true_type { };

template<typename T> Value toValue(const T& field);
// Reads any Value tree (a decoded property list or JSON document) as T.
template<typename T> std::optional<T> fromValue(const Value& value);

}

class KeyedEncoder {
public:
    template<typename T>
    void encode(const T& field, const std::string& key)
    {
        if constexpr (Coding::IsOptional<T>::value) {
            if (!field)
                return;
            encode(*field, key);
        } else {
            m_values[key] = Coding::toValue(field);
        }
    }

    const Value::Dictionary& values() const { return m_values; }

private:
    Value::Dictionary m_values;
};

class KeyedDecoder {
public:
    explicit KeyedDecoder(const Value::Dictionary& values) : m_values(values) { }

    // Empty when the key is absent or holds something that does not read as T. For T an optional,
    // an absent key gives an engaged empty optional.
    template<typename T>
    std::optional<T> decode(const std::string& key) const
    {
        auto found = m_values.find(key);
        if (found == m_values.end()) {
            if constexpr (Coding::IsOptional<T>::value)
                return T();
            return std::nullopt;
        }
        return Coding::fromValue<T>(found->second);
    }

    bool contains(const std::string& key) const { return m_values.count(key) != 0; }

private:
    const Value::Dictionary& m_values;
};

namespace Coding {

template<typename T>
Value toValue(const T& field)
{
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string> || std::is_same_v<T, Value::Data>
        || std::is_same_v<T, NSDate> || std::is_same_v<T, Value>) {
        return Value(field);
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) < 8 || std::is_signed_v<T>, "64-bit unsigned fields do not fit a property list");
        return Value(static_cast<long long>(field));
    } else if constexpr (std::is_floating_point_v<T>) {
        return Value(static_cast<double>(field));
    } else if constexpr (IsOptional<T>::value) {
        return field ? toValue(*field) : Value();
    } else if constexpr (IsVector<T>::value) {
        Value::Array items;
        for (auto& item : field)
            items.push_back(toValue(item));
        return Value(std::move(items));
    } else if constexpr (IsStringMap<T>::value) {
        Value::Dictionary members;
        for (auto& [key, item] : field)
            members[key] = toValue(item);
        return Value(std::move(members));
    } else {
        static_assert(CodableModel<T>, "a field must be a property-list value or a model");
        KeyedEncoder container;
        field.encode(container);
        return Value(container.values());
    }
}

template<typename T>
std::optional<T> fromValue(const Value& value)
{
    if constexpr (std::is_same_v<T, Value>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value.boolValue();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value.stringValue();
    } else if constexpr (std::is_same_v<T, Value::Data>) {
        if (auto* bytes = value.data())
            return *bytes;
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, NSDate>) {
        return value.dateValue();
    } else if constexpr (std::is_integral_v<T>) {
        if (!value.isInteger())
            return std::nullopt;
        auto number = *value.integerValue();
        if constexpr (std::is_signed_v<T>) {
            if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
                return std::nullopt;
        } else {
            if (number < 0 || static_cast<std::uint64_t>(number) > std::numeric_limits<T>::max())
                return std::nullopt;
        }
        return static_cast<T>(number);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (auto number = value.doubleValue())
            return static_cast<T>(*number);
        return std::nullopt;
    } else if constexpr (IsOptional<T>::value) {
        auto inner = fromValue<typename T::value_type>(value);
        if (!inner)
            return std::nullopt;
        return T(std::move(*inner));
    } else if constexpr (IsVector<T>::value) {
        auto* items = value.array();
        if (!items)
            return std::nullopt;
        T out;
        for (auto& item : *items) {
            auto decoded = fromValue<typename T::value_type>(item);
            if (!decoded)
                return std::nullopt;
            out.push_back(std::move(*decoded));
        }
        return out;
    } else if constexpr (IsStringMap<T>::value) {
        auto* members = value.dictionary();
        if (!members)
            return std::nullopt;
        T out;
        for (auto& [key, item] : *members) {
            auto decoded = fromValue<typename T::mapped_type>(item);
            if (!decoded)
                return std::nullopt;
            out.emplace(key, std::move(*decoded));
        }
        return out;
    } else {
        static_assert(CodableModel<T>, "a field must be a property-list value or a model");
        auto* members = value.dictionary();
        if (!members)
            return std::nullopt;
        return T::decode(KeyedDecoder(*members));
    }
}

}

// Encodes a model as a binary property list whose root is the model's dictionary.
class PropertyListEncoder {
public:
    // Throws PropertyListEncodingError when the model holds something without a property-list
    // form (a null or function Value); a model's own encode may throw as well.
    template<CodableModel Model>
    Value::Data encode(const Model& model) const
    {
        std::string reason;
        auto bytes = PropertyList::toBinary(Coding::toValue(model), &reason);
        if (!bytes)
            throw PropertyListEncodingError(reason);
        return *bytes;
    }
};

class PropertyListDecoder {
public:
    // Empty when the bytes are no property list or do not describe a Model.
    template<CodableModel Model>
    std::optional<Model> decode(const Value::Data& bytes) const
    {
        auto root = PropertyList::fromBinary(bytes);
        if (!root)
            return std::nullopt;
        return Coding::fromValue<Model>(*root);
    }
};
