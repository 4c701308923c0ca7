/*
 * Turns the bytes of a localisation table into a key-to-value map. decodeText first yields UTF-8
 * text: it strips a UTF-8 byte-order mark or converts UTF-16 of either byte order. Parser then
 * walks that text once with a position and a line counter, storing each statement of the form key,
 * optional '=' value, ';' into the map. Parser keeps only the first failure with its line, and
 * StringsTable::parse passes it to the caller.
 */
#include "Foundation/StringsTable.h"

#include <cstdint>

namespace {

// Writes one code point as 1 to 4 UTF-8 bytes. For example, U+00E9 is below 0x800 and gives
// 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
void appendUTF8(std::string& out, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool isHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Tables saved by editors as UTF-16 carry a byte-order mark; everything else is read as UTF-8.
std::optional<std::string> decodeText(std::string_view bytes)
{
    auto byte = [&](size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    // A UTF-8 mark is dropped, and the rest is taken as it stands, as is text with no mark at all.
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        return std::string(bytes.substr(3));
    bool little = bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
    bool big = bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
    if (!little && !big)
        return std::string(bytes);
    // An odd byte count cannot be made of whole 16-bit units.
    if (bytes.size() % 2)
        return std::nullopt;
    // Reads the 16-bit unit starting at byte i in the order the mark gave. After FF FE, the bytes
    // 41 00 give 0x0041.
    auto unit = [&](size_t i) -> std::uint32_t { return little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1); };
    std::string text;
    for (size_t i = 2; i < bytes.size(); i += 2) {
        std::uint32_t first = unit(i);
        if (isLowSurrogate(first))
            return std::nullopt;
        if (!isHighSurrogate(first)) {
            appendUTF8(text, first);
            continue;
        }
        // A high surrogate needs a low one in the next unit, and i+3 is the last byte of that
        // unit. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (i + 3 >= bytes.size() || !isLowSurrogate(unit(i + 2)))
            return std::nullopt;
        appendUTF8(text, 0x10000 + ((first - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
        i += 2;
    }
    return text;
}

// Characters that may form an unquoted key or value; any other character ends the word.
bool isWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) { }

    // Each round reads one statement, and "key;" stores the key as its own value.
    // skipSpaceAndComments returns false only for an unterminated comment. That ends the loop with
    // m_error set, which is why the loop's result is !m_error.
    bool parse(std::map<std::string, std::string, std::less<>>& entries)
    {
        while (skipSpaceAndComments() && !atEnd()) {
            auto key = readString();
            if (!key || !skipSpaceAndComments())
                return false;
            std::optional<std::string> value;
            if (peek() == '=') {
                ++m_position;
                if (!skipSpaceAndComments())
                    return false;
                value = readString();
                if (!value || !skipSpaceAndComments())
                    return false;
            }
            if (peek() != ';')
                return fail(value ? "expected ';' after the value" : "expected '=' or ';' after the key");
            ++m_position;
            // insert_or_assign lets a repeated key keep its last value.
            entries.insert_or_assign(*key, value ? std::move(*value) : *key);
        }
        return !m_error;
    }

    StringsTable::Error error() const { return {m_errorLine, m_errorMessage}; }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_position]; }

    // Records only the first message and its line, so a later failure caused by the first does not
    // replace it. Callers can return its false directly.
    bool fail(std::string message)
    {
        if (!m_error) {
            m_error = true;
            m_errorLine = m_line;
            m_errorMessage = std::move(message);
        }
        return false;
    }

    // Only this step counts lines, so every move over text that may hold a newline goes through
    // it. Callers check atEnd first.
    char advance()
    {
        char c = m_text[m_position++];
        if (c == '\n')
            ++m_line;
        return c;
    }

    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                advance();
            } else if (m_text.substr(m_position).starts_with("//")) {
                while (!atEnd() && peek() != '\n')
                    advance();
            } else if (m_text.substr(m_position).starts_with("/*")) {
                // An unterminated comment is reported at the line where it opened.
                int startLine = m_line;
                auto end = m_text.find("*/", m_position + 2);
                if (end == std::string_view::npos) {
                    m_line = startLine;
                    return fail("unterminated comment");
                }
                // Stepping one character at a time through the comment counts the newlines inside
                // it.
                while (m_position < end + 2)
                    advance();
            } else {
                break;
            }
        }
        return true;
    }

    // Reads either a quoted string or a run of word characters. An empty run is an error that
    // names the character found, or the end of the text.
    std::optional<std::string> readString()
    {
        if (peek() == '"')
            return readQuoted();
        std::string word;
        while (!atEnd() && isWordCharacter(peek()))
            word += advance();
        if (word.empty()) {
            fail(atEnd() ? "unexpected end of the table" : std::string("unexpected character '") + peek() + "'");
            return std::nullopt;
        }
        return word;
    }

    std::optional<std::string> readQuoted()
    {
        int startLine = m_line;
        advance();
        std::string text;
        while (!atEnd()) {
            char c = advance();
            if (c == '"')
                return text;
            if (c != '\\') {
                text += c;
                continue;
            }
            // A backslash as the last character leaves the string unterminated.
            if (atEnd())
                break;
            if (!readEscape(text))
                return std::nullopt;
        }
        // Points the error at the line where the string opened rather than at the end of the text.
        m_line = startLine;
        fail("unterminated string");
        return std::nullopt;
    }

    bool readEscape(std::string& text)
    {
        char c = advance();
        switch (c) {
        case 'n': text += '\n'; return true;
        case 't': text += '\t'; return true;
        case 'r': text += '\r'; return true;
        case 'a': text += '\a'; return true;
        case 'b': text += '\b'; return true;
        case 'f': text += '\f'; return true;
        case 'v': text += '\v'; return true;
        case 'u':
        case 'U': return readUnicodeEscape(text);
        default:
            // \" \\ \' and any other escaped character stand for themselves.
            text += c;
            return true;
        }
    }

    std::optional<std::uint32_t> readHexUnit()
    {
        // Four characters must remain, so a short escape fails without reading past the end.
        if (m_position + 4 > m_text.size())
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = advance();
            int digit = (c >= '0' && c <= '9') ? c - '0'
                : (c >= 'a' && c <= 'f')       ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')       ? c - 'A' + 10
                                               : -1;
            if (digit < 0)
                return std::nullopt;
            // Shifts in one hex digit per step, so "00e9" gives 0xE9.
            value = value << 4 | static_cast<std::uint32_t>(digit);
        }
        return value;
    }

    bool readUnicodeEscape(std::string& text)
    {
        auto unit = readHexUnit();
        if (!unit)
            return fail("bad \\u escape: four hexadecimal digits expected");
        if (isLowSurrogate(*unit))
            return fail("bad \\u escape: unpaired surrogate");
        if (!isHighSurrogate(*unit)) {
            appendUTF8(text, *unit);
            return true;
        }
        if (!m_text.substr(m_position).starts_with("\\u") && !m_text.substr(m_position).starts_with("\\U"))
            return fail("bad \\u escape: unpaired surrogate");
        m_position += 2;
        auto low = readHexUnit();
        if (!low || !isLowSurrogate(*low))
            return fail("bad \\u escape: unpaired surrogate");
        appendUTF8(text, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
        return true;
    }

    std::string_view m_text;
    size_t m_position = 0;
    int m_line = 1;
    bool m_error = false;
    int m_errorLine = 0;
    std::string m_errorMessage;
};

} // namespace

std::optional<StringsTable> StringsTable::parse(std::string_view bytes, Error* error)
{
    auto text = decodeText(bytes);
    if (!text) {
        if (error)
            *error = {1, "bad UTF-16 text"};
        return std::nullopt;
    }
    Parser parser(*text);
    StringsTable table;
    // The parser fills the table's map in place. On failure the partly filled table is dropped and
    // only the error is returned.
    if (!parser.parse(table.m_entries)) {
        if (error)
            *error = parser.error();
        return std::nullopt;
    }
    return table;
}

// The std::less<> comparator lets a string_view key be looked up without building a std::string.
const std::string* StringsTable::find(std::string_view key) const
{
    auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}
