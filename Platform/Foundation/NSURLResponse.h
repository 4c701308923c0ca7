#pragma once

#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// The metadata of a loaded resource. Responses of http(s) are NSHTTPURLResponse; others (file)
// carry no status.
class NSURLResponse {
public:
    NSURLResponse(NSURL url, std::int64_t expectedContentLength) : m_url(std::move(url)), m_expectedContentLength(expectedContentLength) { }
    virtual ~NSURLResponse() = default;

    // Where the content came from, after redirects.
    const NSURL& URL() const { return m_url; }
    // -1 when unknown.
    std::int64_t expectedContentLength() const { return m_expectedContentLength; }

private:
    NSURL m_url;
    std::int64_t m_expectedContentLength;
};

class NSHTTPURLResponse final : public NSURLResponse {
public:
    using Headers = NSURLRequest::Headers;

    NSHTTPURLResponse(NSURL url, long statusCode, Headers headers, std::int64_t expectedContentLength)
        : NSURLResponse(std::move(url), expectedContentLength), m_statusCode(statusCode), m_headers(std::move(headers)) { }

    long statusCode() const { return m_statusCode; }
    // Repeated fields are joined with ", ".
    const Headers& allHeaderFields() const { return m_headers; }
    std::optional<std::string> valueForHTTPHeaderField(const std::string& name) const
    {
        auto found = m_headers.find(name);
        return found == m_headers.end() ? std::nullopt : std::optional(found->second);
    }

private:
    long m_statusCode;
    Headers m_headers;
};
