#include "Foundation/NSThread.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// On Linux the first thread's id is the process id, whoever asks first.
bool NSThread::isMainThread()
{
    return gettid() == getpid();
}

#ifndef NDEBUG
void NSThread::assertMainThread(const char* file, unsigned line, const char* function)
{
    if (isMainThread())
        return;
    std::fprintf(stderr, "%s:%u: %s must run on the main thread\n", file, line, function);
    std::abort();
}
#endif
