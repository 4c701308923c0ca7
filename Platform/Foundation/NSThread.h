#pragma once

// The process's first thread is the main thread: it runs the main run loop and owns UI state.
class NSThread {
public:
    static bool isMainThread();

    // Main-thread-only types call this on entry. Debug and sanitizer builds stop with the
    // caller's name when it runs elsewhere, so a missing hop fails a test instead of racing;
    // optimised builds check nothing.
    // The caller's place comes from compiler built-ins: the fuzzing build's clang has no
    // std::source_location with this standard library.
#ifdef NDEBUG
    static void assertMainThread(const char* = __builtin_FILE(), unsigned = __builtin_LINE(),
        const char* = __builtin_FUNCTION()) { }
#else
    static void assertMainThread(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
        const char* function = __builtin_FUNCTION());
#endif
};
