#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Prints the usual table, then one line per comparison: our time over the peer's, both measured
// in this run, each the fastest of its repetitions (below 1 means we are faster).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Comparison {
        std::string title;
        std::string ours;
        std::string peer;
        double limit;   // the target ratio
    };

    explicit RatioReporter(std::vector<Comparison> comparisons) : m_comparisons(std::move(comparisons)) { }

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::vector<Comparison> m_comparisons;
    std::map<std::string, double> m_seconds;
};
