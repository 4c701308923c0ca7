#pragma once

#include "Foundation/NSURL.h"
#include "Foundation/NSURLQueryItem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Builds and takes apart URLs piece by piece. Getters decode, setters encode.
class NSURLComponents {
public:
    NSURLComponents() = default;
    explicit NSURLComponents(const NSURL& url) : m_parts(url.parts()) { }
    // Empty for text that forms no URL.
    static std::optional<NSURLComponents> componentsWithString(std::string_view text);

    // Empty when the pieces form no URL (a relative path after a host, for example).
    std::optional<NSURL> URL() const;
    std::optional<std::string> string() const { return m_parts.format(); }

    const std::string& scheme() const { return m_parts.scheme; }
    void setScheme(std::string scheme) { m_parts.scheme = std::move(scheme); }
    // Empty when there is no authority part ("//host") at all.
    std::optional<std::string> host() const;
    void setHost(std::optional<std::string> host);
    std::optional<int> port() const { return m_parts.port; }
    void setPort(std::optional<int> port) { m_parts.port = port; }
    std::string path() const;
    void setPath(std::string_view path);
    const std::string& percentEncodedPath() const { return m_parts.path; }
    std::optional<std::string> query() const;
    const std::optional<std::string>& percentEncodedQuery() const { return m_parts.query; }
    std::optional<std::string> fragment() const;
    void setFragment(std::optional<std::string> fragment);

    // In the order of the query; an empty query gives no items, no query gives none at all.
    std::optional<std::vector<NSURLQueryItem>> queryItems() const;
    // Names and values are percent-encoded, including '&', '=' and '+'. None removes the query.
    void setQueryItems(std::optional<std::vector<NSURLQueryItem>> items);

    bool operator==(const NSURLComponents&) const = default;

private:
    URLParts m_parts;
};
