// Scalar attribute access on one object over an in-memory record, beside a bare hash map
// keyed by UnicodeString doing the same work: set and get a string and an int attribute,
// once on the object core directly and once through the assembly process's published
// interface (the tie, the process accessors with their set flags, the object core).
// Afterwards it prints the times, their ratios to the map and the heap allocations of one
// scalar access on the success path, counted by this binary's operator new. Targets: no
// allocation; the object core within 1.5 times the map, the published interface within 1.25.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <variant>

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "CoreObject.h"
#include "PublishedWorld.h"

namespace {

using namespace ZOR;

const ZORUString kNameKey(u"PartName");
const ZORUString kCountKey(u"NumberOfModes");
// Longer than a UnicodeString holds in place, so copies share a heap buffer.
const ZORUString kName(u"Wing-Left-Upper-Skin-Panel-0007");

struct BenchObject : Bench::CoreObject {
    void setGet(ZORInt32 i) {
        impl.setStringAttribute(kNameKey, kName);
        benchmark::DoNotOptimize(impl.getStringAttribute(kNameKey));
        impl.setInt32Attribute(kCountKey, i);
        benchmark::DoNotOptimize(impl.getInt32Attribute(kCountKey));
    }
};

// The same work through IKAMAssembleProcessInterface: its part name and number of modes.
struct PublishedObject {
    Bench::PublishedWorld world;
    ZORSmartPointer<KAM::IKAMAssembleProcessInterface> assembly =
        world.assembleManager->createAssembleProcess(u"Bench", world.host.model);

    void setGet(ZORInt32 i) {
        assembly->setPartName(kName);
        benchmark::DoNotOptimize(assembly->getPartName());
        assembly->setNumModes(i);
        benchmark::DoNotOptimize(assembly->getNumModes());
    }
};

struct UStringHash {
    std::size_t operator()(const ZORUString& s) const noexcept {
        return static_cast<std::size_t>(s.hashCode());
    }
};

struct BareMap {
    std::unordered_map<ZORUString, std::variant<ZORInt32, ZORUString>, UStringHash> values;

    void setGet(ZORInt32 i) {
        values[kNameKey] = kName;
        benchmark::DoNotOptimize(ZORUString(std::get<ZORUString>(values.find(kNameKey)->second)));
        values[kCountKey] = i;
        benchmark::DoNotOptimize(std::get<ZORInt32>(values.find(kCountKey)->second));
    }
};

template <class Subject>
void runSetGet(benchmark::State& state, Subject& subject) {
    ZORInt32 i = 0;
    for (auto _ : state) subject.setGet(++i);
}

// Allocations per scalar access once both attributes exist.
template <class Subject>
double allocationsPerAccess(Subject& subject) {
    subject.setGet(0);
    constexpr int kRounds = 10000;
    const std::size_t before = Bench::heapAllocations();
    for (int i = 0; i < kRounds; ++i) subject.setGet(i);
    return static_cast<double>(Bench::heapAllocations() - before) / (4.0 * kRounds);
}

}  // namespace

int main(int argc, char** argv) {
    Bench::initialize(&argc, argv);
    BenchObject object;
    PublishedObject published;
    BareMap map;
    Bench::withMinimum(
        benchmark::RegisterBenchmark("object set+get string and int",
                                     [&](benchmark::State& s) { runSetGet(s, object); }))
        ->Repetitions(5);
    Bench::withMinimum(
        benchmark::RegisterBenchmark("published set+get string and int",
                                     [&](benchmark::State& s) { runSetGet(s, published); }))
        ->Repetitions(5);
    Bench::withMinimum(
        benchmark::RegisterBenchmark("map set+get string and int",
                                     [&](benchmark::State& s) { runSetGet(s, map); }))
        ->Repetitions(5);
    Bench::FastestRuns fastest;
    benchmark::RunSpecifiedBenchmarks(&fastest);
    benchmark::Shutdown();

    const double mapTime = fastest.nanoseconds("map set+get string and int");
    for (const auto& [subject, target] : {std::pair{"object", 1.5}, {"published", 1.25}}) {
        const double time = fastest.nanoseconds(std::string(subject) + " set+get string and int");
        std::printf("%s: %.1f ns, map: %.1f ns per set+get of both; ratio %.2f (target %.2f)\n",
                    subject, time, mapTime, Bench::ratio(time, mapTime), target);
    }
    std::printf(
        "heap allocations per scalar access: object %.4f, published %.4f, map %.4f (target 0)\n",
        allocationsPerAccess(object), allocationsPerAccess(published), allocationsPerAccess(map));
    return 0;
}
