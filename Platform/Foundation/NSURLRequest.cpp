#include "Foundation/NSURLRequest.h"

#include <algorithm>
#include <cctype>

// Orders header names by comparing each byte lowercased, so "Content-Type" and "content-type" are
// the same key of Headers.
bool NSURLRequest::CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<std::string> NSURLRequest::valueForHTTPHeaderField(const std::string& name) const
{
    auto found = m_headers.find(name);
    if (found == m_headers.end())
        return std::nullopt;
    return found->second;
}

void NSMutableURLRequest::setValueForHTTPHeaderField(std::optional<std::string> value, const std::string& name)
{
    // Erasing first is needed because emplace never replaces an existing key; the new entry keeps
    // the case of this name.
    m_headers.erase(name);
    if (value)
        m_headers.emplace(name, std::move(*value));
}

void NSMutableURLRequest::addValueForHTTPHeaderField(const std::string& value, const std::string& name)
{
    auto [field, added] = m_headers.emplace(name, value);
    // An existing field keeps its first-seen name case and gains the value after a comma: adding
    // "a" then "b" gives "a,b".
    if (!added)
        field->second += "," + value;
}
