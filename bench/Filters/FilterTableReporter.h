#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Prints the usual output, then one table: each filter's median time per frame, its ratio to
// the frame copy of the same run and whether it is within the budget; and the processor time of
// all threads per frame, which moves less than the time on the clock when others share the
// machine.
class FilterTableReporter : public benchmark::ConsoleReporter {
public:
    // Everything goes to `out`, so that standard output can be kept for other talk.
    FilterTableReporter(std::FILE* out, std::vector<std::string> filters, std::string peer, double budgetMilliseconds)
        : m_out(out), m_filters(std::move(filters)), m_peer(std::move(peer)), m_budget(budgetMilliseconds)
    {
        SetOutputStream(&m_text);
        SetErrorStream(&m_text);
    }

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    void flush();

    std::FILE* m_out;
    std::ostringstream m_text;
    std::vector<std::string> m_filters;
    std::string m_peer;
    double m_budget;
    std::map<std::string, double> m_medianSeconds;
    std::map<std::string, double> m_medianProcessorSeconds;
};
