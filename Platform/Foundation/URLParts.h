#pragma once

#include <optional>
#include <string>
#include <string_view>

// The pieces of a URL reference, each kept percent-encoded as it appears in the text, so that
// reading a URL and writing it back gives the same text (an empty port "host:" aside).
struct URLParts {
    std::string scheme;
    bool hasAuthority = false;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::string host;
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    bool operator==(const URLParts&) const = default;

    // Empty for text that is no URL reference: characters outside the URL alphabet, a bad
    // percent escape, a bad port, a first path segment with ':' when there is no scheme.
    static std::optional<URLParts> parse(std::string_view text);
    // Empty when the pieces cannot form a URL (a path that does not start with '/' after a host,
    // a path starting with "//" without one, a malformed scheme).
    std::optional<std::string> format() const;
};

// Which characters stay as they are when encoding one piece of a URL.
enum class URLPiece { User, Password, Host, Path, PathComponent, QueryItem, Fragment };

std::string percentEncode(std::string_view text, URLPiece piece);
// Decodes %XX escapes; a '%' without two hex digits after it stays as it is.
std::string percentDecode(std::string_view text);
