/*
 * Expands printf-style directives against a list of Values without reading past the list.
 * formatString scans the format once and parses each directive's position, flags, width, precision
 * and length. It then rebuilds a plain directive and hands numbers to snprintf through
 * printNumber. Strings and characters are padded by padded, which counts UTF-8 characters.
 */
#include "QuillhammerComponents/Utils/FormatString.h"

#include <cstdio>
#include <cstring>

namespace quillhammer {

namespace {

// Caps widths and precisions; printNumber's buffer is twice this plus 400 bytes, room for a capped
// width and a capped precision together.
constexpr int maxFieldSize = 4096;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number, saturating so that a hostile width cannot ask for gigabytes.
int readNumber(std::string_view format, std::size_t& index)
{
    int number = 0;
    while (index < format.size() && isDigit(format[index])) {
        // Saturation example: "99999" reads 9, 99, 999, then 9999 is cut to 4096, and it stays
        // 4096.
        number = std::min(number * 10 + (format[index] - '0'), maxFieldSize);
        ++index;
    }
    return number;
}

long long integerOf(const Value& value)
{
    if (auto flag = value.boolValue())
        return *flag ? 1 : 0;
    if (auto number = value.integerValue())
        return *number;
    return 0;
}

double doubleOf(const Value& value)
{
    if (auto flag = value.boolValue())
        return *flag ? 1 : 0;
    return value.doubleValue().value_or(0);
}

template<typename Number>
std::string printNumber(const std::string& directive, Number number)
{
    char buffer[maxFieldSize * 2 + 400];
    // snprintf returns the length it wanted; clamp to what fits, less the terminator.
    int length = std::snprintf(buffer, sizeof buffer, directive.c_str(), number);
    if (length < 0)
        return {};
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
}

std::string padded(std::string text, bool leftAlign, int width)
{
    // Width counts characters, not bytes: skip UTF-8 continuation bytes.
    int characters = 0;
    // Example: "é" is two bytes but one character, so padding it to width 3 adds two spaces.
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80;
    if (characters >= width)
        return text;
    std::string padding(static_cast<std::size_t>(width - characters), ' ');
    return leftAlign ? text + padding : padding + text;
}

}

std::string formatString(std::string_view format, const std::vector<Value>& arguments)
{
    std::string out;
    std::size_t nextArgument = 0;
    std::size_t index = 0;
    while (index < format.size()) {
        char c = format[index++];
        if (c != '%') {
            out += c;
            continue;
        }
        // A lone '%' at the end of the format is dropped.
        if (index >= format.size())
            break;
        if (format[index] == '%') {
            out += '%';
            ++index;
            continue;
        }
        // Optional position: digits followed by '$'.
        std::size_t position = nextArgument;
        std::size_t mark = index;
        int number = readNumber(format, index);
        // A '$' after a positive number makes it a 1-based position. Otherwise the digits are
        // re-read below as flags or width, so "%5d" keeps width 5.
        if (index < format.size() && format[index] == '$' && number > 0) {
            position = static_cast<std::size_t>(number - 1);
            ++index;
        } else {
            index = mark;
        }
        std::string flags;
        while (index < format.size() && std::strchr("-+ #0", format[index]))
            flags += format[index++];
        int width = readNumber(format, index);
        int precision = -1;
        if (index < format.size() && format[index] == '.') {
            ++index;
            precision = readNumber(format, index);
        }
        // Length modifiers are skipped: integers are always printed as long long and floating
        // values as double.
        while (index < format.size() && std::strchr("hlqLzjt", format[index]))
            ++index;
        if (index >= format.size())
            break;
        char conversion = format[index++];
        // Only a directive at the current sequential slot advances it: with arguments a and b, "%@
        // %1$@" gives "a a".
        if (position == nextArgument)
            ++nextArgument;
        const Value* argument = position < arguments.size() ? &arguments[position] : nullptr;
        // A missing argument drops the whole directive, width included.
        if (!argument)
            continue;

        std::string directive = "%" + flags;
        if (width > 0)
            directive += std::to_string(width);
        if (precision >= 0)
            directive += "." + std::to_string(precision);
        bool leftAlign = flags.find('-') != std::string::npos;
        switch (conversion) {
        case '@':
        case 's': {
            std::string text = argument->isString() ? *argument->stringValue() : argument->description();
            // Precision trims the text to that many bytes before padding.
            if (precision >= 0 && static_cast<std::size_t>(precision) < text.size())
                text.resize(static_cast<std::size_t>(precision));
            out += padded(std::move(text), leftAlign, width);
            break;
        }
        case 'd':
        case 'i':
            out += printNumber(directive + "lld", integerOf(*argument));
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            // Negative integers are reinterpreted as unsigned, so -1 with %x prints
            // ffffffffffffffff.
            out += printNumber(directive + "ll" + conversion, static_cast<unsigned long long>(integerOf(*argument)));
            break;
        case 'c':
            out += padded(std::string(1, static_cast<char>(integerOf(*argument))), leftAlign, width);
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            out += printNumber(directive + conversion, doubleOf(*argument));
            break;
        default:
            break;
        }
    }
    return out;
}

}
