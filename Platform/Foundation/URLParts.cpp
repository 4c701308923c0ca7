/*
 * Splits a URL reference into its pieces, joins pieces back into text, and percent-encodes or
 * decodes single pieces. parse peels the text from the outside in: first the scheme before the
 * first ':', when that prefix is a valid scheme. Then come the fragment after the first '#', the
 * query after the first '?', and the authority after a leading "//" up to the next '/'. What is
 * left is the path. Each piece is checked against the characters it may hold but kept in its
 * encoded form. format checks that the pieces fit together and joins them with their separators.
 */
#include "Foundation/URLParts.h"

#include <cctype>

namespace {

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelimiter(char c)
{
    switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
        return true;
    default:
        return false;
    }
}
bool isPathCharacter(char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@'; }

// The characters percentEncode leaves unescaped for each piece. PathComponent differs from Path
// only in escaping '/', so a name containing a slash stays one segment.
bool isAllowed(char c, URLPiece piece)
{
    switch (piece) {
    case URLPiece::User:
    case URLPiece::Host:
        return isUnreserved(c) || isSubDelimiter(c);
    case URLPiece::Password:
        return isUnreserved(c) || isSubDelimiter(c) || c == ':';
    case URLPiece::Path:
        return isPathCharacter(c) || c == '/';
    case URLPiece::PathComponent:
        return isPathCharacter(c);
    case URLPiece::QueryItem:
        // '+' is escaped too: many servers read a bare '+' in a query as a space.
        return (isPathCharacter(c) || c == '/' || c == '?') && c != '&' && c != '=' && c != '+';
    case URLPiece::Fragment:
        return isPathCharacter(c) || c == '/' || c == '?';
    }
    return false;
}

// Every character belongs to the piece or starts a complete %XX escape.
bool isEncoded(std::string_view text, bool (*allowed)(char))
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // A '%' needs two hex digits after it, so "%4" at the end or "%zz" fails. The check
            // i+2 >= size keeps text[i+2] inside the text.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return false;
            i += 2;
            continue;
        }
        if (!allowed(text[i]))
            return false;
    }
    return true;
}

// These character sets validate parsed pieces; isQuery serves fragments as well.
bool isPath(char c) { return isPathCharacter(c) || c == '/'; }
bool isQuery(char c) { return isPathCharacter(c) || c == '/' || c == '?'; }
bool isUserInfo(char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; }
bool isRegisteredName(char c) { return isUnreserved(c) || isSubDelimiter(c); }
// Only these characters are checked between brackets; the form of the address itself is not.
bool isIPLiteral(char c) { return isHexDigit(c) || c == ':' || c == '.'; }

bool isScheme(std::string_view text)
{
    // A scheme must start with a letter, so "1a" is no scheme.
    if (text.empty() || !isAlpha(text[0]))
        return false;
    for (char c : text) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool isHost(std::string_view host)
{
    // A bracketed host is an IP literal. Any other host is a registered name and may hold percent
    // escapes.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        auto inner = host.substr(1, host.size() - 2);
        if (inner.empty())
            return false;
        for (char c : inner) {
            if (!isIPLiteral(c))
                return false;
        }
        return true;
    }
    return isEncoded(host, isRegisteredName);
}

// A relative reference whose first segment holds ':' would read back as a scheme.
bool firstSegmentHasColon(std::string_view path)
{
    // Only the text before the first '/' is searched, so "a:b/c" gives true and "a/b:c" gives
    // false.
    return path.substr(0, path.find('/')).find(':') != std::string_view::npos;
}

std::optional<int> parsePort(std::string_view text)
{
    // Six or more digits always exceed 65535, so this limit also keeps the int from overflowing.
    // Leading zeros count toward the five.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int port = 0;
    for (char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port > 65535)
        return std::nullopt;
    return port;
}

bool parseAuthority(std::string_view authority, URLParts& parts)
{
    parts.hasAuthority = true;
    // User info ends at the first '@', and the password follows the first ':' inside it. So
    // "u:p:q@h" gives user "u" and password "p:q".
    if (auto at = authority.find('@'); at != std::string_view::npos) {
        auto userInfo = authority.substr(0, at);
        if (!isEncoded(userInfo, isUserInfo))
            return false;
        auto colon = userInfo.find(':');
        parts.user = std::string(userInfo.substr(0, colon));
        if (colon != std::string_view::npos)
            parts.password = std::string(userInfo.substr(colon + 1));
        authority.remove_prefix(at + 1);
    }
    size_t hostEnd = authority.size();
    // A bracketed host may contain ':' itself, so it ends at ']' and only a ':' may follow.
    if (!authority.empty() && authority[0] == '[') {
        hostEnd = authority.find(']');
        if (hostEnd == std::string_view::npos)
            return false;
        ++hostEnd;
        if (hostEnd < authority.size() && authority[hostEnd] != ':')
            return false;
    } else if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        hostEnd = colon;
    }
    auto host = authority.substr(0, hostEnd);
    if (!host.empty() && !isHost(host))
        return false;
    parts.host = std::string(host);
    if (hostEnd < authority.size()) {
        auto portText = authority.substr(hostEnd + 1);
        // "host:" with an empty port is allowed and means the scheme's default.
        if (!portText.empty()) {
            parts.port = parsePort(portText);
            if (!parts.port)
                return false;
        }
    }
    return true;
}

} // namespace

std::optional<URLParts> URLParts::parse(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    URLParts parts;
    std::string_view rest = text;
    // A ':' marks a scheme only when what precedes it is valid. "1a:b" keeps its colon in the
    // path, and the first-segment check then rejects it.
    if (auto colon = rest.find(':'); colon != std::string_view::npos && isScheme(rest.substr(0, colon))) {
        parts.scheme = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }
    // The fragment is split off before the query, so a '?' after the '#' belongs to the fragment.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        auto fragment = rest.substr(hash + 1);
        if (!isEncoded(fragment, isQuery))
            return std::nullopt;
        parts.fragment = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        auto query = rest.substr(question + 1);
        if (!isEncoded(query, isQuery))
            return std::nullopt;
        parts.query = std::string(query);
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        auto slash = rest.find('/');
        // The authority runs to the next '/' or to the end; the path after it keeps its leading
        // '/'.
        if (!parseAuthority(rest.substr(0, slash), parts))
            return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    if (!isEncoded(rest, isPath))
        return std::nullopt;
    if (parts.scheme.empty() && !parts.hasAuthority && firstSegmentHasColon(rest))
        return std::nullopt;
    parts.path = std::string(rest);
    return parts;
}

std::optional<std::string> URLParts::format() const
{
    if (!scheme.empty() && !isScheme(scheme))
        return std::nullopt;
    // After an authority the path must be empty or start with '/', or it would run into the host
    // or port.
    if (hasAuthority && !path.empty() && path[0] != '/')
        return std::nullopt;
    // Without an authority, a path starting with "//" would read back as an authority.
    if (!hasAuthority && path.starts_with("//"))
        return std::nullopt;
    if (scheme.empty() && !hasAuthority && firstSegmentHasColon(path))
        return std::nullopt;
    // User, password, host and port can only be written inside an authority.
    if (!hasAuthority && (user || password || !host.empty() || port))
        return std::nullopt;

    std::string text;
    if (!scheme.empty())
        text += scheme + ":";
    if (hasAuthority) {
        text += "//";
        // A password with no user still writes ":password@", since the missing user counts as
        // empty.
        if (user || password) {
            text += user.value_or("");
            if (password)
                text += ":" + *password;
            text += "@";
        }
        text += host;
        if (port)
            text += ":" + std::to_string(*port);
    }
    text += path;
    if (query)
        text += "?" + *query;
    if (fragment)
        text += "#" + *fragment;
    return text;
}

std::string percentEncode(std::string_view text, URLPiece piece)
{
    // Each byte outside the allowed set becomes %XX in upper-case hex, so a space gives "%20".
    // Each byte of a multi-byte UTF-8 character is escaped on its own.
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        if (isAllowed(c, piece)) {
            encoded += c;
            continue;
        }
        auto byte = static_cast<unsigned char>(c);
        encoded += '%';
        encoded += hex[byte >> 4];
        encoded += hex[byte & 0xF];
    }
    return encoded;
}

std::string percentDecode(std::string_view text)
{
    // Converts one digit that isHexDigit has already accepted; lower-casing lets 'A' and 'a' both
    // give 10.
    auto value = [](char c) { return isDigit(c) ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10); };
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The check i+2 < size keeps both digits inside the text, so "%41" gives 'A' while a
        // trailing "%4" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            decoded += static_cast<char>(value(text[i + 1]) * 16 + value(text[i + 2]));
            i += 2;
            continue;
        }
        decoded += text[i];
    }
    return decoded;
}
