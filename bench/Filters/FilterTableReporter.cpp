/*
 * Sends the console reporter's usual text into an in-memory buffer and writes it to the saved
 * stream after each stage. It also collects each benchmark's median wall time and processor time,
 * and uses them to print a closing table.
 */
#include "FilterTableReporter.h"

#include <cstdio>

void FilterTableReporter::flush()
{
    std::fputs(m_text.str().c_str(), m_out);
    std::fflush(m_out);
    m_text.str("");
}

bool FilterTableReporter::ReportContext(const Context& context)
{
    bool result = ConsoleReporter::ReportContext(context);
    flush();
    return result;
}

void FilterTableReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    flush();
    for (const auto& run : runs)
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            // Times come in the run's unit, milliseconds here, so dividing by 1e3 gives seconds:
            // 2.5 ms becomes 0.0025.
            m_medianSeconds[run.run_name.function_name] = run.GetAdjustedRealTime() / 1e3;
            m_medianProcessorSeconds[run.run_name.function_name] = run.GetAdjustedCPUTime() / 1e3;
        }
}

void FilterTableReporter::Finalize()
{
    ConsoleReporter::Finalize();
    flush();
    auto peer = m_medianSeconds.find(m_peer);
    // Without a positive median for the peer there is no ratio to compute, so the table is left
    // out.
    if (peer == m_medianSeconds.end() || peer->second <= 0)
        return;
    std::fprintf(m_out, "\n%-24s %10s %10s  %-8s %10s\n", "filter (1920x1080)", "ms/frame", "x copy",
        ("<" + std::to_string(static_cast<int>(m_budget)) + " ms").c_str(), "cpu ms");
    std::fprintf(m_out, "%-24s %10.2f %10.2f  %-8s %10.2f\n", m_peer.c_str(), peer->second * 1e3, 1.0, "",
        m_medianProcessorSeconds[m_peer] * 1e3);
    for (const auto& name : m_filters) {
        auto found = m_medianSeconds.find(name);
        if (found == m_medianSeconds.end())
            continue;
        double ms = found->second * 1e3;
        // For example, a 3 ms filter against a 1.5 ms copy prints a ratio of 2.00.
        std::fprintf(m_out, "%-24s %10.2f %10.2f  %-8s %10.2f\n", name.c_str(), ms, found->second / peer->second,
            ms <= m_budget ? "met" : "NOT MET", m_medianProcessorSeconds[name] * 1e3);
    }
}
