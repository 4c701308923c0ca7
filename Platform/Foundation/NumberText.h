#pragma once

#include <charconv>
#include <cmath>
#include <string>

// The shortest text that reads back as the same number, with ".0" on whole numbers ("1.0",
// "0.1", "0.33333334" for a float), as the standard text form writes numbers.
template<typename Number>
std::string shortestNumberText(Number number)
{
    if (std::isnan(number))
        return "nan";
    if (std::isinf(number))
        return number > 0 ? "inf" : "-inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}
