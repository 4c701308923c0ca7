#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// A localisation table in the platform's text format:
//     /* comment */  "key" = "value";  // comment
// with escapes \" \\ \n \t \r \uXXXX (and surrogate pairs), unquoted words for simple keys,
// and "key"; for a value equal to its key. UTF-8 text, or UTF-16 with a byte-order mark.
class StringsTable {
public:
    struct Error {
        int line = 0;
        std::string message;
    };

    // Empty for malformed text, with where and why in `error`.
    static std::optional<StringsTable> parse(std::string_view bytes, Error* error = nullptr);

    // Null when the key is absent.
    const std::string* find(std::string_view key) const;
    size_t count() const { return m_entries.size(); }

private:
    std::map<std::string, std::string, std::less<>> m_entries;
};
