/*
 * Writes each diagnostic line to standard output, or to standard error once switched, with one
 * lock so lines from different threads never interleave; also gives the text of Value and
 * floating-point items.
 */
#include "Foundation/Print.h"

#include "Foundation/NumberText.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::atomic<bool> printsToStandardError { false };

}

void setPrintsToStandardError(bool toStandardError)
{
    printsToStandardError = toStandardError;
}

void printLine(std::string_view line)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // The stream is picked again for each line, so a switch applies from the next line on.
    std::FILE* stream = printsToStandardError ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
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
