/*
 * Turns folder paths into shared bundle objects and looks resources up inside them. mainBundle,
 * bundleWithPath and bundleContaining all end in bundleAt, which resolves the path and keeps one
 * object per resolved folder in a process-wide map guarded by bundlesMutex. The same mutex also
 * guards the test override of the main folder. A resource lookup builds a file name, tries three
 * folders in order and returns the first file that exists. Strings tables are found through
 * pathForResource, loaded on first use and remembered per bundle under a separate mutex, including
 * the tables that failed to load.
 */
#include "Foundation/NSBundle.h"

#include "Foundation/NSFileManager.h"
#include "Foundation/Print.h"
#include "Foundation/StringsTable.h"

#include <dlfcn.h>

namespace fs = std::filesystem;

namespace {

std::mutex bundlesMutex;
// Never destroyed, like the bundles themselves: resources load on other threads while the process exits.
std::map<std::string, std::shared_ptr<NSBundle>>& bundlesByPath()
{
    static auto* bundles = new std::map<std::string, std::shared_ptr<NSBundle>>;
    return *bundles;
}
std::optional<fs::path>& mainBundleOverride()
{
    static auto* path = new std::optional<fs::path>;
    return *path;
}

// Links and dots are resolved where the path allows it; on a file system error the lexically
// normal form becomes the key instead, so "a/./b" and "a/b" still share one bundle.
fs::path resolvedPath(const fs::path& path)
{
    std::error_code error;
    auto resolved = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : resolved;
}

// On Linux /proc/self/exe names the running executable; when it cannot be read, the root folder is
// returned.
fs::path executablePath()
{
    std::error_code error;
    auto path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path("/") : path;
}

// The folder a library stands for: the framework around it, else its own folder.
fs::path bundleFolderOfLibrary(const fs::path& library)
{
    // Walks upward while the folder still has a relative part, so the root ends the walk;
    // /opt/X.framework/lib/libX.so gives /opt/X.framework, while /usr/lib/libz.so gives /usr/lib.
    for (auto folder = library.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
        if (folder.extension() == ".framework")
            return folder;
    }
    return library.parent_path();
}

// Names must stay inside the bundle.
bool isSafeResourceName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos)
        return false;
    // Every path component is checked, so "a/../../x" is refused even though it starts inside the
    // bundle.
    for (const auto& part : fs::path(name)) {
        if (part == "..")
            return false;
    }
    return true;
}

} // namespace

NSBundle::NSBundle(std::string path) : m_path(std::move(path)) { }

NSBundle::~NSBundle() = default;

std::shared_ptr<NSBundle> NSBundle::bundleAt(const fs::path& path)
{
    // The resolved path is both the map key and the string the bundle stores, so bundlePath()
    // returns the resolved form rather than the argument.
    auto key = resolvedPath(path).string();
    std::lock_guard lock(bundlesMutex);
    auto& bundle = bundlesByPath()[key];
    // operator[] has just inserted a null entry for a new key; filling it while the lock is held
    // means concurrent callers for one folder get the same object.
    if (!bundle)
        bundle = std::shared_ptr<NSBundle>(new NSBundle(key));
    return bundle;
}

std::shared_ptr<NSBundle> NSBundle::mainBundle()
{
    std::optional<fs::path> path;
    {
        std::lock_guard lock(bundlesMutex);
        // The override is copied under the lock, and the lock is released before bundleAt runs,
        // because bundleAt takes the same non-recursive mutex.
        path = mainBundleOverride();
    }
    return bundleAt(path ? *path : executablePath().parent_path());
}

void NSBundle::setMainBundlePathForTesting(std::optional<fs::path> path)
{
    std::lock_guard lock(bundlesMutex);
    mainBundleOverride() = std::move(path);
}

std::shared_ptr<NSBundle> NSBundle::bundleWithPath(const std::string& path)
{
    bool isDirectory = false;
    if (!NSFileManager::defaultManager()->fileExistsAtPath(path, &isDirectory) || !isDirectory)
        return nullptr;
    return bundleAt(path);
}

std::shared_ptr<NSBundle> NSBundle::bundleContaining(const void* symbol)
{
    Dl_info info {};
    // dladdr returns 0 for an address that no loaded object covers.
    if (!symbol || dladdr(symbol, &info) == 0 || !info.dli_fname)
        return nullptr;
    fs::path library(info.dli_fname);
    // The main program may be named as it was invoked (relative, or found on PATH).
    if (!library.is_absolute())
        library = executablePath();
    return bundleAt(bundleFolderOfLibrary(resolvedPath(library)));
}

std::optional<std::string> NSBundle::pathForResource(std::string_view name, std::string_view type) const
{
    // The type may not add a folder or a NUL either; the components of name are checked by
    // isSafeResourceName.
    if (!isSafeResourceName(name) || type.find('/') != std::string_view::npos || type.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string fileName(name);
    // A leading dot is dropped, so "strings" and ".strings" both give "Localizable.strings"; an
    // empty type leaves the name as given.
    if (type.starts_with('.'))
        type.remove_prefix(1);
    if (!type.empty())
        fileName += "." + std::string(type);
    auto fileManager = NSFileManager::defaultManager();
    for (const char* folder : {"", "en.lproj", "Base.lproj"}) {
        auto candidate = (fs::path(m_path) / folder / fileName).string();
        if (fileManager->fileExistsAtPath(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<NSURL> NSBundle::URLForResource(std::string_view name, std::string_view extension) const
{
    auto path = pathForResource(name, extension);
    if (!path)
        return std::nullopt;
    bool isDirectory = false;
    // Only the directory flag is wanted here: pathForResource has already found the file, so the
    // return value goes unchecked.
    NSFileManager::defaultManager()->fileExistsAtPath(*path, &isDirectory);
    return NSURL::fileURLWithPath(*path, isDirectory);
}

std::shared_ptr<const StringsTable> NSBundle::stringsTable(const std::string& table) const
{
    std::lock_guard lock(m_tablesMutex);
    if (auto found = m_tables.find(table); found != m_tables.end())
        return found->second;
    // The slot is created before loading, so a missing or malformed table stays recorded as null
    // and is never read again; the lock is held across the read and the parse.
    auto& slot = m_tables[table];
    auto path = pathForResource(table, "strings");
    if (!path)
        return slot;
    FileError readError;
    auto bytes = NSFileManager::defaultManager()->contentsAtPath(*path, &readError);
    if (!bytes) {
        print("NSBundle:unreadableStringsTable", readError.message);
        return slot;
    }
    StringsTable::Error parseError;
    auto parsed = StringsTable::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &parseError);
    if (!parsed) {
        print("NSBundle:malformedStringsTable", *path, "line", parseError.line, parseError.message);
        return slot;
    }
    slot = std::make_shared<const StringsTable>(std::move(*parsed));
    return slot;
}

std::string NSBundle::localizedString(std::string_view key, std::string_view value, std::string_view table) const
{
    auto strings = stringsTable(table.empty() ? std::string("Localizable") : std::string(table));
    if (strings) {
        if (const auto* text = strings->find(key))
            return *text;
    }
    // With no table or no entry, key "OK" and an empty value give "OK", while value "Fine" gives
    // "Fine".
    return std::string(value.empty() ? key : value);
}
