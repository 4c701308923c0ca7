/*
 * Builds and derives URL values over URLParts. The path is kept percent-encoded, and the formatted
 * string is stored alongside the parts. Every change to the path goes through withPath, which
 * reformats and falls back to a "./" prefix or to the unchanged URL, so each NSURL holds parts
 * that format. Accessors decode on the way out and treat trailing slashes as a directory marker,
 * not as part of a name.
 */
#include "Foundation/NSURL.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // Compares each byte after tolower; strings of different lengths are unequal.
    return std::ranges::equal(a, b, [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

std::string_view withoutTrailingSlashes(std::string_view path)
{
    // A lone '/' is kept so the root stays the root: "/a//" becomes "/a", and "/" stays "/".
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    return path;
}

// Where the last component of an encoded path starts, trailing slashes aside.
size_t lastComponentStart(std::string_view path)
{
    auto slash = withoutTrailingSlashes(path).rfind('/');
    // "/a/b/" gives 3, the start of "b"; "name" has no slash and gives 0.
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// The position of the extension's '.' inside `name`, or npos.
size_t extensionDot(std::string_view name)
{
    auto dot = name.rfind('.');
    // A leading dot (a hidden name) or a trailing dot gives no extension; "a.tar.gz" gives the
    // last dot, at 5.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return std::string_view::npos;
    return dot;
}

} // namespace

NSURL NSURL::fileURLWithPath(std::string_view path)
{
    std::filesystem::path full(path);
    if (full.is_relative()) {
        std::error_code error;
        auto current = std::filesystem::current_path(error);
        // If the current folder can't be read, the relative path is placed under the root.
        full = error ? std::filesystem::path("/") / full : current / full;
    }
    URLParts parts;
    parts.scheme = "file";
    parts.hasAuthority = true;
    parts.path = percentEncode(full.string(), URLPiece::Path);
    auto string = *parts.format();
    return NSURL(std::move(parts), std::move(string));
}

NSURL NSURL::fileURLWithPath(std::string_view path, bool isDirectory)
{
    auto url = fileURLWithPath(path);
    if (isDirectory && !url.hasDirectoryPath())
        return url.withPath(url.m_parts.path + "/");
    // The root keeps its slash even when isDirectory is false.
    if (!isDirectory && url.hasDirectoryPath() && url.m_parts.path != "/")
        return url.withPath(std::string(withoutTrailingSlashes(url.m_parts.path)));
    return url;
}

std::optional<NSURL> NSURL::URLWithString(std::string_view text)
{
    auto parts = URLParts::parse(text);
    if (!parts)
        return std::nullopt;
    auto string = parts->format();
    if (!string)
        return std::nullopt;
    return NSURL(std::move(*parts), std::move(*string));
}

std::string NSURL::host() const
{
    return percentDecode(m_parts.host);
}

std::string NSURL::path() const
{
    return percentDecode(withoutTrailingSlashes(m_parts.path));
}

std::string NSURL::lastPathComponent() const
{
    auto path = withoutTrailingSlashes(m_parts.path);
    // The root's last component is "/" itself.
    if (path == "/")
        return "/";
    return percentDecode(path.substr(lastComponentStart(path)));
}

std::string NSURL::pathExtension() const
{
    auto name = lastPathComponent();
    auto dot = extensionDot(name);
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool NSURL::isFileURL() const
{
    return equalsIgnoringCase(m_parts.scheme, "file");
}

NSURL NSURL::withPath(std::string encodedPath) const
{
    auto parts = m_parts;
    parts.path = std::move(encodedPath);
    // A relative reference must not start with a segment that reads as a scheme.
    if (auto string = parts.format())
        return NSURL(std::move(parts), std::move(*string));
    // When the plain path won't format, retry with "./" in front, so that a first segment such as
    // "a:b" isn't read as a scheme.
    parts.path = "./" + parts.path;
    if (auto string = parts.format())
        return NSURL(std::move(parts), std::move(*string));
    // If neither form formats, the URL comes back unchanged.
    return *this;
}

NSURL NSURL::URLByAppendingPathComponent(std::string_view component) const
{
    while (component.starts_with('/'))
        component.remove_prefix(1);
    if (component.empty())
        return *this;
    std::string path = m_parts.path;
    if (!path.empty() ? !path.ends_with('/') : m_parts.hasAuthority)
        path += '/';
    return withPath(path + percentEncode(component, URLPiece::Path));
}

NSURL NSURL::URLByAppendingPathComponent(std::string_view component, bool isDirectory) const
{
    auto url = URLByAppendingPathComponent(component);
    if (isDirectory && !url.hasDirectoryPath())
        return url.withPath(url.m_parts.path + "/");
    return url;
}

NSURL NSURL::URLByAppendingPathExtension(std::string_view extension) const
{
    auto trimmed = withoutTrailingSlashes(m_parts.path);
    // An empty or root path has nothing to extend.
    if (extension.empty() || trimmed.empty() || trimmed == "/")
        return *this;
    std::string path(trimmed);
    path += "." + percentEncode(extension, URLPiece::PathComponent);
    // A directory's trailing slash moves after the extension: "/a/" plus "txt" gives "/a.txt/".
    if (hasDirectoryPath())
        path += '/';
    return withPath(std::move(path));
}

NSURL NSURL::URLByDeletingLastPathComponent() const
{
    auto trimmed = withoutTrailingSlashes(m_parts.path);
    if (trimmed.empty() || trimmed == "/")
        return *this;
    auto start = lastComponentStart(trimmed);
    // A single relative component leaves "./" as the containing folder.
    if (start == 0)
        return withPath("./");
    // Keeps the slash before the last component: "/a/b" gives "/a/".
    return withPath(std::string(trimmed.substr(0, start)));
}

NSURL NSURL::URLByDeletingPathExtension() const
{
    auto trimmed = withoutTrailingSlashes(m_parts.path);
    auto start = lastComponentStart(trimmed);
    auto dot = extensionDot(trimmed.substr(start));
    if (dot == std::string_view::npos)
        return *this;
    // "/d/f.tar.gz" has start 3 and dot 5, so the path is cut at 8, giving "/d/f.tar".
    std::string path(trimmed.substr(0, start + dot));
    if (hasDirectoryPath())
        path += '/';
    return withPath(std::move(path));
}
