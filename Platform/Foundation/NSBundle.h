#pragma once

#include "Foundation/NSURL.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class StringsTable;

// A folder of resources: the application's (the executable's folder, Tavik.app) or a
// framework's (X.framework, found from the framework library's own path). Resources are looked
// up at the top of the folder, then in en.lproj and Base.lproj.
class NSBundle {
public:
    static std::shared_ptr<NSBundle> mainBundle();
    // Points mainBundle() at another folder; none restores the executable's folder. For tests.
    static void setMainBundlePathForTesting(std::optional<std::filesystem::path> path);
    // One bundle object per folder; null when the folder does not exist.
    static std::shared_ptr<NSBundle> bundleWithPath(const std::string& path);
    // The bundle of the library (or executable) that holds `symbol`: the enclosing X.framework
    // folder when there is one, else the library's folder. Null for an address in no library.
    static std::shared_ptr<NSBundle> bundleContaining(const void* symbol);

    ~NSBundle();

    const std::string& bundlePath() const { return m_path; }
    NSURL bundleURL() const { return NSURL::fileURLWithPath(m_path, true); }

    // `name` may carry the extension itself when `extension` is empty. None when missing, and
    // for names that would leave the bundle ("../x", "/x").
    std::optional<NSURL> URLForResource(std::string_view name, std::string_view extension) const;
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type) const;

    // The text for `key` in `<table>.strings` ("Localizable" when `table` is empty). A missing
    // key gives `value` when it is not empty, else the key. A malformed table is reported with
    // one diagnostic line and treated as missing.
    std::string localizedString(std::string_view key, std::string_view value = {}, std::string_view table = {}) const;

private:
    explicit NSBundle(std::string path);
    static std::shared_ptr<NSBundle> bundleAt(const std::filesystem::path& path);
    std::shared_ptr<const StringsTable> stringsTable(const std::string& table) const;

    std::string m_path;
    mutable std::mutex m_tablesMutex;
    // Parsed once per bundle; null for tables that are missing or malformed.
    mutable std::map<std::string, std::shared_ptr<const StringsTable>, std::less<>> m_tables;
};
