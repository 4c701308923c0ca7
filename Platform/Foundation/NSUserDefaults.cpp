/*
 * Keeps a key-to-value dictionary in a binary property-list file and reads values back with loose
 * type conversions. The file is loaded once when a store is made; a file that exists but cannot be
 * read or decoded into a dictionary is renamed aside and the store starts empty. Each change
 * writes the whole dictionary back under m_mutex through saveLocked. The standard store is made
 * lazily under s_standardMutex in the user's config folder, and resetStandardUserDefaults drops it
 * so the next call loads the file again.
 */
#include "Foundation/NSUserDefaults.h"

#include "Foundation/NSFileManager.h"
#include "Foundation/Print.h"
#include "Foundation/PropertyList.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <pwd.h>
#include <unistd.h>

namespace {

std::filesystem::path configFolder()
{
    // XDG_CONFIG_HOME is used only when it is an absolute path; then HOME/.config, then the
    // password entry's home/.config, and the temp directory last.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    if (const char* home = std::getenv("HOME"); home && home[0])
        return std::filesystem::path(home) / ".config";
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
        return std::filesystem::path(user->pw_dir) / ".config";
    return std::filesystem::temp_directory_path();
}

std::string_view trimmedStart(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The leading integer of a text, as the platform reads "12abc" or " -3": 0 when there is none,
// clamped when it overflows.
std::int64_t leadingInteger(std::string_view text)
{
    // Trace: " -3x" is trimmed, the sign noted, the digit 3 read and the loop stopped at 'x',
    // giving -3; "abc" gives 0.
    text = trimmedStart(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    // The limit is one past the int64 maximum, so a negative magnitude of exactly that size still
    // maps to the int64 minimum.
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        if (magnitude >= limit) {
            magnitude = limit;
            break;
        }
    }
    if (negative)
        return magnitude >= limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    return magnitude >= limit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(magnitude);
}

double leadingDouble(std::string_view text)
{
    text = trimmedStart(text);
    // from_chars rejects a leading '+', so it is dropped here; it reads the longest number prefix,
    // so "2.5kg" gives 2.5, while no number or an out-of-range one like "1e999" gives 0.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double number = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    return result.ec == std::errc() ? number : 0;
}

std::int64_t truncatedInteger(double number)
{
    if (std::isnan(number))
        return 0;
    // 9.2233720368547758e18 is 2^63; the guards keep the cast in range, and the cast truncates
    // toward zero, so -2.9 gives -2.
    if (number >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (number <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

std::string numberText(double number)
{
    // Whole finite numbers below 1e15 in magnitude print without a fraction, so 3.0 gives "3"; all
    // others use Value's description.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        return std::to_string(static_cast<std::int64_t>(number));
    return Value(number).description();
}

std::optional<Value::Data> readFile(const std::filesystem::path& path, bool& absent)
{
    absent = false;
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    // Only a missing file sets absent; a directory, a failed status or a failed read returns empty
    // with absent false, which load treats as unreadable.
    if (status.type() == std::filesystem::file_type::not_found) {
        absent = true;
        return std::nullopt;
    }
    if (status.type() != std::filesystem::file_type::regular)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    Value::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// Keeps an unreadable store for the user to recover: <file>.corrupt, or .corrupt-2, -3...
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path)
{
    for (int attempt = 1; attempt < 1000; ++attempt) {
        auto aside = path;
        aside += attempt == 1 ? ".corrupt" : ".corrupt-" + std::to_string(attempt);
        std::error_code error;
        // symlink_status counts a dangling symlink as taken instead of following it; when
        // ".corrupt" exists the next try is ".corrupt-2".
        if (std::filesystem::symlink_status(aside, error).type() != std::filesystem::file_type::not_found)
            continue;
        std::filesystem::rename(path, aside, error);
        if (error)
            return std::nullopt;
        return aside;
    }
    return std::nullopt;
}

std::mutex s_standardMutex;

// Never destroyed (SerialExecutor.h): threads that outlive main may still read or write defaults.
std::shared_ptr<NSUserDefaults>& standardStore()
{
    static auto* store = new std::shared_ptr<NSUserDefaults>;
    return *store;
}

}

std::shared_ptr<NSUserDefaults> NSUserDefaults::standardUserDefaults()
{
    std::lock_guard lock(s_standardMutex);
    auto& store = standardStore();
    // Made on first use; later calls return the same store until resetStandardUserDefaults clears
    // it.
    if (!store)
        store = make(configFolder() / "Tavik" / "Tavik.plist");
    return store;
}

void NSUserDefaults::resetStandardUserDefaults()
{
    std::shared_ptr<NSUserDefaults> released;
    std::lock_guard lock(s_standardMutex);
    // Goes after the lock is let go, should this be the last hold on the store.
    released.swap(standardStore());
}

std::shared_ptr<NSUserDefaults> NSUserDefaults::make(std::filesystem::path file)
{
    return std::shared_ptr<NSUserDefaults>(new NSUserDefaults(std::move(file)));
}

NSUserDefaults::NSUserDefaults(std::filesystem::path file)
    : m_path(std::move(file))
{
    load();
}

void NSUserDefaults::load()
{
    bool absent = false;
    auto bytes = readFile(m_path, absent);
    // A missing file simply leaves the store empty; nothing is written until the first change.
    if (absent)
        return;
    std::string reason = "unreadable";
    if (bytes) {
        auto root = PropertyList::fromBinary(*bytes, &reason);
        if (root && root->dictionary()) {
            m_values = std::move(*root->dictionary());
            return;
        }
        if (root)
            reason = "not a dictionary";
    }
    // Reached for a file that exists but is unreadable, fails to decode (reason set by fromBinary)
    // or does not hold a dictionary; m_values stays empty.
    auto aside = moveAside(m_path);
    if (aside)
        print("NSUserDefaults:", reason, m_path.string(), "moved to", aside->string());
    else
        print("NSUserDefaults:", reason, m_path.string(), "could not be moved aside");
}

bool NSUserDefaults::saveLocked()
{
    // Atomic, so a crash mid-save leaves the old file or the new one, never a torn one.
    auto bytes = PropertyList::toBinary(Value(m_values));
    auto files = NSFileManager::defaultManager();
    // The caller must hold m_mutex. Returns true only when encoding gave bytes and both file calls
    // return a false result; anything else is printed and returns false.
    if (bytes && !files->createDirectoryAtPath(m_path.parent_path().string(), true)
        && !files->writeData(*bytes, m_path.string()))
        return true;
    print("NSUserDefaults: cannot save", m_path.string());
    return false;
}

void NSUserDefaults::setObject(const Value& value, const std::string& key)
{
    if (value.isNull()) {
        removeObjectForKey(key);
        return;
    }
    std::string reason;
    // The value is test-encoded before locking, so a value the property list cannot hold is
    // refused and leaves the store untouched.
    if (!PropertyList::toBinary(value, &reason)) {
        print("NSUserDefaults: refused value for", key + ":", reason);
        return;
    }
    std::lock_guard lock(m_mutex);
    m_values[key] = value;
    // The save result is ignored, so the new value stays in memory even when writing fails.
    saveLocked();
}

void NSUserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    // Only an actual removal writes the file; removing a missing key does nothing.
    if (m_values.erase(key))
        saveLocked();
}

bool NSUserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    return saveLocked();
}

Value NSUserDefaults::objectForKey(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_values.find(key);
    // Returns a copy, and a null Value for a missing key.
    return found == m_values.end() ? Value() : found->second;
}

Value::Dictionary NSUserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(m_mutex);
    return m_values;
}

bool NSUserDefaults::boolForKey(const std::string& key) const
{
    Value value = objectForKey(key);
    // Checked in order: a boolean, then any nonzero number, then text that after leading spaces is
    // "yes" or "true" in any case or starts with a nonzero integer ("12abc" true, "no" false);
    // anything else is false.
    if (auto flag = value.boolValue())
        return *flag;
    if (auto number = value.doubleValue())
        return *number != 0;
    if (auto text = value.stringValue()) {
        auto trimmed = trimmedStart(*text);
        if (equalsIgnoringCase(trimmed, "yes") || equalsIgnoringCase(trimmed, "true"))
            return true;
        return leadingInteger(trimmed) != 0;
    }
    return false;
}

std::int64_t NSUserDefaults::integerForKey(const std::string& key) const
{
    Value value = objectForKey(key);
    if (auto flag = value.boolValue())
        return *flag ? 1 : 0;
    // An integer is returned as stored; other numbers truncate (3.9 gives 3, NaN gives 0), and
    // text uses its leading integer.
    if (value.isInteger())
        return *value.integerValue();
    if (auto number = value.doubleValue())
        return truncatedInteger(*number);
    if (auto text = value.stringValue())
        return leadingInteger(*text);
    return 0;
}

double NSUserDefaults::doubleForKey(const std::string& key) const
{
    Value value = objectForKey(key);
    if (auto flag = value.boolValue())
        return *flag ? 1 : 0;
    if (auto number = value.doubleValue())
        return *number;
    // Text yields its leading number, so "2.5kg" gives 2.5 and "abc" gives 0.
    if (auto text = value.stringValue())
        return leadingDouble(*text);
    return 0;
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const
{
    Value value = objectForKey(key);
    if (auto text = value.stringValue())
        return text;
    // Booleans become "1" or "0", integers their decimal text, other numbers go through
    // numberText; data and other kinds give none.
    if (auto flag = value.boolValue())
        return std::string(*flag ? "1" : "0");
    if (value.isInteger())
        return std::to_string(*value.integerValue());
    if (auto number = value.doubleValue())
        return numberText(*number);
    return std::nullopt;
}

std::optional<Value::Data> NSUserDefaults::dataForKey(const std::string& key) const
{
    Value value = objectForKey(key);
    // Only a stored data value is returned; nothing else is converted.
    if (auto* bytes = value.data())
        return *bytes;
    return std::nullopt;
}
