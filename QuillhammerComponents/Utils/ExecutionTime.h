#pragma once

#include "QuillhammerComponents/Utils/SourceLocation.h"

#include "Foundation/NSDate.h"

namespace quillhammer {

// A stopwatch started when made. `end` is a hook for hosts that measure; it reports nothing.
struct ExecutionTime {
    NSDate startTime = NSDate::now();

    void end(SourceLocation location = {}) const { (void)location; }
};

}
