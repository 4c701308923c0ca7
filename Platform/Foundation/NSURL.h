#pragma once

#include "Foundation/URLParts.h"

#include <optional>
#include <string>
#include <string_view>

// A URL as a value: a file URL (file:///path) or any URL reference read from text (http(s), custom
// schemes, relative references). Always well-formed: failures give an empty optional instead.
class NSURL {
public:
    // Relative paths are taken from the current folder. A trailing '/' marks a directory.
    static NSURL fileURLWithPath(std::string_view path);
    static NSURL fileURLWithPath(std::string_view path, bool isDirectory);
    // Empty for text that forms no URL: empty text, spaces or other characters outside the URL
    // alphabet, bad percent escapes, bad ports.
    static std::optional<NSURL> URLWithString(std::string_view text);

    const std::string& absoluteString() const { return m_string; }
    const std::string& scheme() const { return m_parts.scheme; }
    // Decoded; empty when the URL has no host.
    std::string host() const;
    std::optional<int> port() const { return m_parts.port; }
    // Decoded, without a trailing '/' (except for the root).
    std::string path() const;
    // As written, percent escapes kept.
    const std::optional<std::string>& query() const { return m_parts.query; }
    const std::optional<std::string>& fragment() const { return m_parts.fragment; }
    std::string lastPathComponent() const;
    // The text after the last '.' of the last component; empty for "name", ".hidden" and "name.".
    std::string pathExtension() const;
    bool isFileURL() const;
    bool hasDirectoryPath() const { return m_parts.path.ends_with('/'); }

    // The component may hold '/' to append several at once; it is percent-encoded as needed.
    NSURL URLByAppendingPathComponent(std::string_view component) const;
    NSURL URLByAppendingPathComponent(std::string_view component, bool isDirectory) const;
    NSURL URLByAppendingPathExtension(std::string_view extension) const;
    NSURL URLByDeletingLastPathComponent() const;
    NSURL URLByDeletingPathExtension() const;

    const URLParts& parts() const { return m_parts; }

    bool operator==(const NSURL& other) const { return m_string == other.m_string; }

private:
    friend class NSURLComponents;
    // `parts` must format; callers check first.
    NSURL(URLParts parts, std::string string) : m_parts(std::move(parts)), m_string(std::move(string)) { }
    NSURL withPath(std::string encodedPath) const;

    URLParts m_parts;
    std::string m_string;
};
