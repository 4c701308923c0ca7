#pragma once

#include "Foundation/Value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Small persistent values of one user, kept as a binary property list. The file is read once, when
// the store is made; every write saves the whole store atomically (temporary file, then rename),
// so a crash mid-save leaves the old file or the new one. Safe to use from any thread. A file that
// cannot be read is moved aside with one diagnostic line and the store starts empty.
class NSUserDefaults {
public:
    // The user's store: $XDG_CONFIG_HOME/Tavik/Tavik.plist (or ~/.config/...), made on first use.
    static std::shared_ptr<NSUserDefaults> standardUserDefaults();
    // Lets go of the user's store (every write is already saved): the next standardUserDefaults()
    // reads the file again from where the environment points then. Holders of the old store keep it.
    static void resetStandardUserDefaults();
    // A store kept in `file`.
    static std::shared_ptr<NSUserDefaults> make(std::filesystem::path file);

    // Storing null removes the entry. Values that have no property-list form (functions, null
    // inside a container) are refused with a diagnostic line and change nothing.
    void setObject(const Value& value, const std::string& key);
    void setBool(bool value, const std::string& key) { setObject(Value(value), key); }
    void setInteger(std::int64_t value, const std::string& key) { setObject(Value(static_cast<long long>(value)), key); }
    void setDouble(double value, const std::string& key) { setObject(Value(value), key); }
    void removeObjectForKey(const std::string& key);

    // Null when absent.
    Value objectForKey(const std::string& key) const;
    // Typed reads with the platform's conversions: numbers and numeric strings read as Booleans,
    // integers and doubles; "YES"/"true" and "NO"/"false" as Booleans; numbers as strings.
    bool boolForKey(const std::string& key) const;
    std::int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<Value::Data> dataForKey(const std::string& key) const;
    Value::Dictionary dictionaryRepresentation() const;

    // Saves the store again; false when the file could not be written (the values stay in memory).
    bool synchronize();

    const std::filesystem::path& path() const { return m_path; }

private:
    explicit NSUserDefaults(std::filesystem::path file);
    void load();
    bool saveLocked();

    std::filesystem::path m_path;
    mutable std::mutex m_mutex;
    Value::Dictionary m_values;
};
