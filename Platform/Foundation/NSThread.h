#pragma once

#include <source_location>

// The process's first thread is the main thread: it runs the main run loop and owns UI state.
class NSThread {
public:
    static bool isMainThread();

    // Main-thread-only types call this on entry. Debug and sanitizer builds stop with the
    // caller's name when it runs elsewhere, so a missing hop fails a test instead of racing;
    // optimised builds check nothing.
#ifdef NDEBUG
    static void assertMainThread(std::source_location = std::source_location::current()) { }
#else
    static void assertMainThread(std::source_location where = std::source_location::current());
#endif
};
