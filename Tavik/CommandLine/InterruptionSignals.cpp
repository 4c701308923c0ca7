/*
 * Replaces the handlers of four signals with one that records only the first signal received, and
 * puts the earlier handlers back when the object ends. The record is a sig_atomic_t global that
 * the handler writes and caught() only reads.
 */
#include "Tavik/CommandLine/InterruptionSignals.h"

#include <array>
#include <csignal>

namespace tavik {

namespace {

constexpr std::array handled { SIGINT, SIGTERM, SIGHUP, SIGPIPE };
volatile std::sig_atomic_t firstSignal = 0;
std::array<struct sigaction, handled.size()> previous;

void note(int signal)
{
    if (firstSignal == 0)
        firstSignal = signal;
}

}

InterruptionSignals::InterruptionSignals()
{
    // Cleared so a new instance does not report a signal noted under an earlier one.
    firstSignal = 0;
    for (std::size_t i = 0; i < handled.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = note;
        sigemptyset(&action.sa_mask);
        // Interrupted system calls resume: the run loop polls for the note.
        action.sa_flags = SA_RESTART;
        sigaction(handled[i], &action, &previous[i]);
    }
}

InterruptionSignals::~InterruptionSignals()
{
    for (std::size_t i = 0; i < handled.size(); ++i)
        sigaction(handled[i], &previous[i], nullptr);
}

int InterruptionSignals::caught()
{
    return firstSignal;
}

const char* InterruptionSignals::name(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGPIPE: return "SIGPIPE";
    default: return "a signal";
    }
}

}
