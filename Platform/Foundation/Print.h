#pragma once

#include "Foundation/Value.h"

#include <string>
#include <string_view>
#include <type_traits>

// Diagnostic lines of the system: items joined by one space, one line on standard output,
// flushed at once. The only way library code writes to standard output.
void printLine(std::string_view line);
// For programs whose standard output carries a result: diagnostic lines go to standard error.
void setPrintsToStandardError(bool toStandardError);

// The text of one item as a diagnostic line shows it.
std::string describeItem(const Value& value);
inline std::string describeItem(const std::string& text) { return text; }
inline std::string describeItem(std::string_view text) { return std::string(text); }
inline std::string describeItem(const char* text) { return text; }
inline std::string describeItem(bool value) { return value ? "true" : "false"; }
std::string describeItem(double value);
// A 32-bit float prints its own shortest form: 0.3f as 0.3, not as the double it widens to.
std::string describeItem(float value);
template<typename T>
    requires std::is_integral_v<T>
std::string describeItem(T value) { return std::to_string(value); }

template<typename... Items>
void print(const Items&... items)
{
    std::string line;
    bool first = true;
    auto append = [&](std::string text) {
        if (!first)
            line += ' ';
        first = false;
        line += text;
    };
    (append(describeItem(items)), ...);
    (void)append;
    printLine(line);
}
