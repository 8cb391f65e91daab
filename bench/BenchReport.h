// What the benchmarks print after their runs: the fastest time of each benchmark and
// argument over its repetitions. On a shared machine the fastest run is the one least
// disturbed. Each benchmark registers a "min" statistic, so the figure is there also when
// only aggregates are reported (--benchmark_report_aggregates_only).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace ZOR::Bench {

// Initializes the library with the repetitions of all benchmarks interleaved at random, so
// that a change of load on the machine falls on every benchmark alike and the ratios between
// them hold within one run; the command line may still say otherwise.
inline void initialize(int* argc, char** argv) {
    static std::string interleaved = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + *argc);
    args.insert(args.begin() + (*argc > 0 ? 1 : 0), interleaved.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}

inline benchmark::internal::Benchmark* withMinimum(benchmark::internal::Benchmark* b) {
    return b->ComputeStatistics("min", [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
    });
}

class FastestRuns : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration;
            if (!single && run.aggregate_name != "min") continue;
            const std::string key = run.run_name.function_name + "/" + run.run_name.args;
            const double time = run.GetAdjustedRealTime();
            const auto [it, fresh] = m_nanoseconds.try_emplace(key, time);
            if (!fresh) it->second = std::min(it->second, time);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Nanoseconds per iteration of the benchmark of that name and argument ("" when none).
    double nanoseconds(const std::string& name, const std::string& args = "") const {
        const auto it = m_nanoseconds.find(name + "/" + args);
        return it == m_nanoseconds.end() ? 0.0 : it->second;
    }

  private:
    std::map<std::string, double> m_nanoseconds;
};

inline double ratio(double a, double b) {
    return b > 0 ? a / b : 0.0;
}

}  // namespace ZOR::Bench
