#include "Foundation/Print.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>

void printLine(std::string_view line)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string describeItem(const Value& value)
{
    return value.description();
}

std::string describeItem(double value)
{
    return Value(value).description();
}

std::string describeItem(float value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}
