#pragma once

#include "Foundation/NSUserDefaults.h"
#include "Foundation/PropertyListCoding.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillhammer {

// Typed, class-level access to the standard user defaults for a group of keys. Every key is stored
// as "Quillhammer.<Group>.<raw value>", so groups and host applications never collide.
//
// A group derives from UserDefaultable<Group, Key> and provides
//   static constexpr std::string_view typeName;            // "App"
//   static constexpr std::array<std::pair<Key, std::string_view>, N> keys;   // case -> raw value
template<typename Group, typename Key>
struct UserDefaultable {
    static std::string_view rawValue(Key key)
    {
        for (auto& [candidate, raw] : Group::keys) {
            if (candidate == key)
                return raw;
        }
        return {};
    }
    // No key for an unknown text.
    static std::optional<Key> keyFromRawValue(std::string_view raw)
    {
        for (auto& [candidate, text] : Group::keys) {
            if (text == raw)
                return candidate;
        }
        return std::nullopt;
    }
    static std::string storedKey(Key key)
    {
        return "Quillhammer." + std::string(Group::typeName) + "." + std::string(rawValue(key));
    }

    static void set(const Value& value, Key key) { defaults()->setObject(value, storedKey(key)); }
    static bool boolForKey(Key key) { return defaults()->boolForKey(storedKey(key)); }
    static std::optional<std::string> stringForKey(Key key) { return defaults()->stringForKey(storedKey(key)); }
    static std::int64_t integerForKey(Key key) { return defaults()->integerForKey(storedKey(key)); }
    static double doubleForKey(Key key) { return defaults()->doubleForKey(storedKey(key)); }
    static void remove(Key key) { defaults()->removeObjectForKey(storedKey(key)); }
    // A read then a write: two concurrent increments may count once.
    static void increment(Key key) { set(Value(static_cast<long long>(integerForKey(key) + 1)), key); }

    // Throws PropertyListEncodingError (and stores nothing) when the model cannot be encoded.
    template<CodableModel Model>
    static void setModel(const Model& model, Key key)
    {
        set(Value(PropertyListEncoder().encode(model)), key);
    }
    // None when the entry is absent, is not bytes, or does not decode as Model.
    template<CodableModel Model>
    static std::optional<Model> model(Key key)
    {
        auto bytes = defaults()->dataForKey(storedKey(key));
        if (!bytes)
            return std::nullopt;
        return PropertyListDecoder().decode<Model>(*bytes);
    }

private:
    static std::shared_ptr<NSUserDefaults> defaults() { return NSUserDefaults::standardUserDefaults(); }
};

}
