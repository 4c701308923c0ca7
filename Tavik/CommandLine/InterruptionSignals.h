#pragma once

namespace tavik {

// While alive, SIGINT, SIGTERM, SIGHUP and SIGPIPE no longer end the process at once: they are
// noted, for the command to stop cleanly and exit with 128 + the signal's number.
class InterruptionSignals {
public:
    InterruptionSignals();
    ~InterruptionSignals();
    InterruptionSignals(const InterruptionSignals&) = delete;
    InterruptionSignals& operator=(const InterruptionSignals&) = delete;

    // The first signal noted, or 0. Safe to poll from any thread.
    static int caught();
    static const char* name(int signal);
};

}
