// Creating N assembly processes in one container through the published manager interface,
// then opening each by name (the live object is found again), for N = 1,000 and 100,000.
// Afterwards it prints the time per object of each N and the ratio of the larger N's to the
// smaller's. Target: within 1.3 times, which no lookup that scans the container would meet.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PublishedWorld.h"

namespace {

using namespace ZOR;

std::vector<ZORUString> namesOf(std::int64_t n) {
    std::vector<ZORUString> names;
    names.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        names.push_back(ZORUString::fromUTF8("Assembly-" + std::to_string(i)));
    return names;
}

void createAndOpen(benchmark::State& state) {
    const std::vector<ZORUString> names = namesOf(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<Bench::PublishedWorld>();
        std::vector<ZORSmartPointer<KAM::IKAMAssembleProcessInterface>> made;
        made.reserve(names.size());
        state.ResumeTiming();

        for (const ZORUString& name : names)
            made.push_back(world->assembleManager->createAssembleProcess(name, world->host.model));
        for (const ZORUString& name : names)
            benchmark::DoNotOptimize(
                world->assembleManager->openAssembleProcess(name, world->host.model));

        state.PauseTiming();
        made.clear();
        world.reset();
        state.ResumeTiming();
    }
}

// The fastest time per object of each N over the repetitions: on a shared machine the
// fastest run is the one least disturbed.
class Recorder : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const double n = std::stod(run.run_name.args);
            const double perObject = run.GetAdjustedRealTime() / n;
            const auto [it, fresh] = nanosecondsPerObject.try_emplace(n, perObject);
            if (!fresh) it->second = std::min(it->second, perObject);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<double, double> nanosecondsPerObject;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("create and open assembly processes", createAndOpen)
        ->Arg(1000)
        ->Iterations(20)
        ->Repetitions(5);
    benchmark::RegisterBenchmark("create and open assembly processes", createAndOpen)
        ->Arg(100000)
        ->Iterations(1)
        ->Repetitions(3);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    const double small = recorder.nanosecondsPerObject[1000];
    const double large = recorder.nanosecondsPerObject[100000];
    std::printf("per object: %.0f ns at 1,000, %.0f ns at 100,000; ratio %.2f (target 1.3)\n",
                small, large, small > 0 ? large / small : 0.0);
    return 0;
}
