/*
 * Edits a URLParts one piece at a time. Getters percent-decode and setters percent-encode for
 * their piece, so any text may be set. URL() gives an NSURL only when the parts format and the
 * resulting string parses again, and it builds that NSURL from the reparsed parts.
 */
#include "Foundation/NSURLComponents.h"

namespace {

// "[::1]" stays as written; other hosts are encoded as names.
std::string encodeHost(const std::string& host)
{
    // Bracketed hosts made only of hex digits, ':' and '.' pass through unchanged, such as
    // "[::1]"; "[a b]" is encoded.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']'
        && host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1)
        return host;
    return percentEncode(host, URLPiece::Host);
}

} // namespace

std::optional<NSURLComponents> NSURLComponents::componentsWithString(std::string_view text)
{
    auto parts = URLParts::parse(text);
    if (!parts)
        return std::nullopt;
    NSURLComponents components;
    components.m_parts = std::move(*parts);
    return components;
}

std::optional<NSURL> NSURLComponents::URL() const
{
    auto string = m_parts.format();
    if (!string)
        return std::nullopt;
    // Setters let any text in; the result must read back as the same URL.
    auto parsed = URLParts::parse(*string);
    if (!parsed)
        return std::nullopt;
    // The reparsed parts are used, not m_parts, so the value matches what reading its string would
    // give.
    return NSURL(std::move(*parsed), std::move(*string));
}

std::optional<std::string> NSURLComponents::host() const
{
    if (!m_parts.hasAuthority)
        return std::nullopt;
    return percentDecode(m_parts.host);
}

void NSURLComponents::setHost(std::optional<std::string> host)
{
    // nullopt removes the authority; an empty string keeps an authority with an empty host.
    m_parts.hasAuthority = host.has_value();
    m_parts.host = host ? encodeHost(*host) : std::string();
}

std::string NSURLComponents::path() const
{
    return percentDecode(m_parts.path);
}

void NSURLComponents::setPath(std::string_view path)
{
    m_parts.path = percentEncode(path, URLPiece::Path);
}

std::optional<std::string> NSURLComponents::query() const
{
    if (!m_parts.query)
        return std::nullopt;
    return percentDecode(*m_parts.query);
}

std::optional<std::string> NSURLComponents::fragment() const
{
    if (!m_parts.fragment)
        return std::nullopt;
    return percentDecode(*m_parts.fragment);
}

void NSURLComponents::setFragment(std::optional<std::string> fragment)
{
    m_parts.fragment = fragment ? std::optional(percentEncode(*fragment, URLPiece::Fragment)) : std::nullopt;
}

std::optional<std::vector<NSURLQueryItem>> NSURLComponents::queryItems() const
{
    if (!m_parts.query)
        return std::nullopt;
    std::vector<NSURLQueryItem> items;
    std::string_view query = *m_parts.query;
    // Every '&' separates two items, empty ones too, so that the items write back as they were read.
    for (bool more = !query.empty(); more;) {
        auto end = query.find('&');
        auto pair = query.substr(0, end);
        auto equals = pair.find('=');
        // Only the first '=' splits the pair, so "k=a=b" gives the value "a=b".
        NSURLQueryItem item { percentDecode(pair.substr(0, equals)), std::nullopt };
        if (equals != std::string_view::npos)
            item.value = percentDecode(pair.substr(equals + 1));
        items.push_back(std::move(item));
        more = end != std::string_view::npos;
        if (more)
            query.remove_prefix(end + 1);
    }
    return items;
}

void NSURLComponents::setQueryItems(std::optional<std::vector<NSURLQueryItem>> items)
{
    if (!items) {
        m_parts.query.reset();
        return;
    }
    std::string query;
    for (const auto& item : *items) {
        // The address comparison puts '&' before every item but the first.
        if (&item != &items->front())
            query += '&';
        query += percentEncode(item.name, URLPiece::QueryItem);
        // An item with no value writes just its name, which differs from "name=" for an empty
        // value.
        if (item.value)
            query += "=" + percentEncode(*item.value, URLPiece::QueryItem);
    }
    m_parts.query = std::move(query);
}
