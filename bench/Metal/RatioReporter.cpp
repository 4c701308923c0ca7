/*
 * Extends the console reporter. Each batch of runs is printed unchanged, and the smallest adjusted
 * real time among iteration runs is kept for each benchmark name. After the table, it prints a
 * ratio for each comparison whose two names were both recorded, so Finalize relies on ReportRuns
 * having come first.
 */
#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    // The fastest repetition: other work on a shared machine only ever adds time.
    for (const auto& run : runs) {
        // Skips aggregate rows such as mean and median, and any run with no iterations.
        if (run.run_type != Run::RT_Iteration || run.iterations == 0)
            continue;
        // Inserts on a name's first repetition; later ones keep the minimum.
        auto [entry, added] = m_seconds.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
        if (!added)
            entry->second = std::min(entry->second, run.GetAdjustedRealTime());
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\nratios (ours / peer, fastest repetition of each in this run; target in brackets)\n");
    for (const auto& comparison : m_comparisons) {
        auto ours = m_seconds.find(comparison.ours);
        auto peer = m_seconds.find(comparison.peer);
        // A comparison is dropped silently if either side did not run, as under a filter, or if
        // the peer's time is not positive.
        if (ours == m_seconds.end() || peer == m_seconds.end() || peer->second <= 0)
            continue;
        double ratio = ours->second / peer->second;
        std::printf("  %-44s %6.2f  [<= %.1f] %s\n", comparison.title.c_str(), ratio, comparison.limit,
            ratio <= comparison.limit ? "met" : "NOT MET");
    }
}
