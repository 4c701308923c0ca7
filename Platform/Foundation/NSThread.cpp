#include "Foundation/NSThread.h"

#include <unistd.h>

// On Linux the first thread's id is the process id, whoever asks first.
bool NSThread::isMainThread()
{
    return gettid() == getpid();
}
