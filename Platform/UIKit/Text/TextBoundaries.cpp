/*
 * Finds caret stops and word edges by running Pango's log-attribute analysis on a slice of at most
 * `window` bytes each side of the offset, never on the whole text. `examine` maps each attribute
 * position to a byte offset. `backward` and `forward` take the nearest passing position past the
 * offset, skip slice edges, and fall back to one character. The UTF-16 conversions count code
 * units from lead bytes.
 */
#include "UIKit/Text/TextBoundaries.h"

#include <pango/pango.h>

#include <algorithm>
#include <vector>

namespace {

// Far enough for any grapheme cluster or word that matters to a caret.
constexpr std::size_t window = 256;

// UTF-8 continuation bytes are 10xxxxxx; every other byte starts a character.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

struct Window {
    std::size_t start;
    std::size_t end;
    std::vector<PangoLogAttr> attributes;
    std::vector<std::size_t> offsets; // byte offset of each attribute position
};

Window examine(const std::string& text, std::size_t offset)
{
    Window w;
    // For offset 1000 in 2000 bytes, the slice is [744, 1256), each end moved back to a character
    // start.
    w.start = characterStart(text, offset > window ? offset - window : 0);
    w.end = characterStart(text, std::min(text.size(), offset + window));
    if (offset + window >= text.size())
        w.end = text.size();
    const char* begin = text.data() + w.start;
    int length = static_cast<int>(w.end - w.start);
    long characters = g_utf8_strlen(begin, length);
    // Pango needs one attribute per character plus one for the position after the last.
    w.attributes.resize(static_cast<std::size_t>(characters) + 1);
    pango_get_log_attrs(begin, length, -1, pango_language_get_default(), w.attributes.data(), static_cast<int>(w.attributes.size()));
    w.offsets.reserve(w.attributes.size());
    const char* p = begin;
    // Records the byte offset of every position, the end included, so offsets[i] matches
    // attributes[i].
    for (long i = 0; i <= characters; ++i) {
        w.offsets.push_back(static_cast<std::size_t>(p - text.data()));
        if (i < characters)
            p = g_utf8_next_char(p);
    }
    return w;
}

// Window edges are not real boundaries unless they are the text's own ends.
bool usable(const Window& w, std::size_t i, const std::string& text)
{
    // Pango reports boundaries at the slice's own ends, so these count only when they are the real
    // start or end of the text.
    std::size_t at = w.offsets[i];
    return (at != w.start || at == 0) && (at != w.end || at == text.size());
}

template<typename Test>
std::size_t backward(const std::string& text, std::size_t offset, Test test)
{
    if (offset == 0)
        return 0;
    offset = std::min(offset, text.size());
    Window w = examine(text, offset);
    for (std::size_t i = w.offsets.size(); i-- > 0;) {
        if (w.offsets[i] < offset && usable(w, i, text) && test(w.attributes[i]))
            return w.offsets[i];
    }
    // No usable boundary in the slice: step back one UTF-8 character.
    return characterStart(text, offset - 1);
}

template<typename Test>
std::size_t forward(const std::string& text, std::size_t offset, Test test)
{
    if (offset >= text.size())
        return text.size();
    Window w = examine(text, offset);
    for (std::size_t i = 0; i < w.offsets.size(); ++i) {
        if (w.offsets[i] > offset && usable(w, i, text) && test(w.attributes[i]))
            return w.offsets[i];
    }
    // Likewise, step forward past the current character's continuation bytes.
    std::size_t next = offset + 1;
    while (next < text.size() && isContinuation(static_cast<unsigned char>(text[next])))
        ++next;
    return next;
}

}

std::size_t characterStart(const std::string& text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    while (offset > 0 && offset < text.size() && isContinuation(static_cast<unsigned char>(text[offset])))
        --offset;
    return offset;
}

std::size_t previousCursorPosition(const std::string& text, std::size_t offset)
{
    return backward(text, offset, [](const PangoLogAttr& a) { return a.is_cursor_position; });
}

std::size_t nextCursorPosition(const std::string& text, std::size_t offset)
{
    return forward(text, offset, [](const PangoLogAttr& a) { return a.is_cursor_position; });
}

std::size_t previousWordStart(const std::string& text, std::size_t offset)
{
    std::size_t found = backward(text, offset, [](const PangoLogAttr& a) { return a.is_word_start; });
    return found;
}

std::size_t nextWordEnd(const std::string& text, std::size_t offset)
{
    return forward(text, offset, [](const PangoLogAttr& a) { return a.is_word_end; });
}

std::size_t utf16Offset(const std::string& text, std::size_t byte)
{
    byte = std::min(byte, text.size());
    std::size_t units = 0;
    for (std::size_t i = 0; i < byte; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (isContinuation(c))
            continue;
        // A lead byte of 0xF0 or more starts a 4-byte character, which needs two UTF-16 units; for
        // "a", a 2-byte character, then a 4-byte one, byte 7 gives 1 + 1 + 2 = 4.
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::size_t byteOffset(const std::string& text, std::size_t utf16)
{
    std::size_t units = 0, i = 0;
    // Walks whole characters until the count reaches `utf16`; for the same text, 2 units give byte
    // 3.
    while (i < text.size() && units < utf16) {
        auto c = static_cast<unsigned char>(text[i]);
        units += c >= 0xF0 ? 2 : 1;
        ++i;
        while (i < text.size() && isContinuation(static_cast<unsigned char>(text[i])))
            ++i;
    }
    return i;
}
