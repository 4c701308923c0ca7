#include "Foundation/Print.h"

#include "Foundation/NumberText.h"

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
    return shortestNumberText(value);
}
