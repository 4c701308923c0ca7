#pragma once

// The process's first thread is the main thread: it runs the main run loop and owns UI state.
class NSThread {
public:
    static bool isMainThread();
};
