// Creating N assembly processes in one container through the published manager interface,
// then opening each by name (the live object is found again), for N = 1,000 and 100,000;
// beside it the host's own share of that work: the same N records made through the
// persistence framework alone and found by name, no component in the path.
// Afterwards it prints, each with its target:
//   - the time per object at each N and the ratio of the larger N's to the smaller's
//     (target 1.3: no lookup that scans the container and no per-object cost that grows);
//   - the component's path over the framework's own at each N (target 2.0);
//   - the bytes requested from the heap per record and object kept alive at N = 100,000
//     (target 1,000).
#include <ZOR/PersistenceFW/CAEData/CAEData.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "PublishedWorld.h"

namespace {

using namespace ZOR;
namespace CAE = PersistenceFW::CAEData;

const char* const kComponent = "create and open assembly processes";
const char* const kFramework = "create and find records through the framework alone";

std::vector<ZORUString> namesOf(std::int64_t n) {
    std::vector<ZORUString> names;
    names.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        names.push_back(ZORUString::fromUTF8("Assembly-" + std::to_string(i)));
    return names;
}

using Made = std::vector<ZORSmartPointer<KAM::IKAMAssembleProcessInterface>>;

void createThroughComponent(Bench::PublishedWorld& world, const std::vector<ZORUString>& names,
                            Made& made) {
    for (const ZORUString& name : names)
        made.push_back(world.assembleManager->createAssembleProcess(name, world.host.model));
}

void createAndOpen(benchmark::State& state) {
    const std::vector<ZORUString> names = namesOf(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<Bench::PublishedWorld>();
        Made made;
        made.reserve(names.size());
        state.ResumeTiming();

        createThroughComponent(*world, names, made);
        for (const ZORUString& name : names)
            benchmark::DoNotOptimize(
                world->assembleManager->openAssembleProcess(name, world->host.model));

        state.PauseTiming();
        made.clear();
        world.reset();
        state.ResumeTiming();
    }
}

// What the manager asks of the framework for one create and one open: a record of the
// assembly's type and class made in the container and marked up to date, then a search of
// the container by name and class.
void createAndFind(benchmark::State& state) {
    const std::vector<ZORUString> names = namesOf(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<Host::StartedHost>(Host::startHost());
        const ZORSmartPointer<CAE::IContainerInterface> root(host->model);
        std::vector<ZORSmartPointer<CAE::IDynamicPersistentObjectInterface>> made;
        made.reserve(names.size());
        state.ResumeTiming();

        for (const ZORUString& name : names) {
            const CAE::DPOCreateRecord create{name, u"Process.AssembleProcess",
                                              u"Process::AssembleProcess"};
            ZORSmartPointer<CAE::IDynamicPersistentObjectInterface> record;
            if (!root->createDynamicPersistentObject(create, record).isOk())
                state.SkipWithError("the framework refused a record");
            record->setFlag(0, true);
            made.push_back(record);
        }
        for (const ZORUString& name : names) {
            CAE::DPOQueryRecord query;
            query.name = name;
            query.typeName = u"Process::AssembleProcess";
            ZORSequence<ZORSmartPointer<CAE::IDynamicPersistentObjectInterface>> found;
            if (!root->findObjects(query, found).isOk() || found.length() != 1)
                state.SkipWithError("the framework did not find a record");
            benchmark::DoNotOptimize(found);
        }

        state.PauseTiming();
        made.clear();
        host.reset();
        state.ResumeTiming();
    }
}

// The heap bytes that N records with their live objects hold, per object.
double bytesPerObject(std::int64_t n) {
    const std::vector<ZORUString> names = namesOf(n);
    Bench::PublishedWorld world;
    Made made;
    made.reserve(names.size());
    const std::size_t before = Bench::heapBytesHeld();
    createThroughComponent(world, names, made);
    const std::size_t held = Bench::heapBytesHeld() - before;
    return static_cast<double>(held) / static_cast<double>(n);
}

}  // namespace

int main(int argc, char** argv) {
    Bench::initialize(&argc, argv);
    for (auto* run : {createAndOpen, createAndFind}) {
        const char* name = run == createAndOpen ? kComponent : kFramework;
        Bench::withMinimum(benchmark::RegisterBenchmark(name, run))
            ->Arg(1000)
            ->Iterations(20)
            ->Repetitions(5);
        // At the larger size each repetition is a single model, so a disturbance spoils a
        // whole sample: six samples leave an undisturbed one to take the fastest of.
        Bench::withMinimum(benchmark::RegisterBenchmark(name, run))
            ->Arg(100000)
            ->Iterations(1)
            ->Repetitions(6);
    }
    Bench::FastestRuns fastest;
    benchmark::RunSpecifiedBenchmarks(&fastest);
    benchmark::Shutdown();

    const auto perObject = [&](const char* name, double n) {
        return fastest.nanoseconds(name, std::to_string(static_cast<int>(n))) / n;
    };
    const double small = perObject(kComponent, 1000), large = perObject(kComponent, 100000);
    const double smallPfw = perObject(kFramework, 1000), largePfw = perObject(kFramework, 100000);
    std::printf("per object: %.0f ns at 1,000, %.0f ns at 100,000; ratio %.2f (target 1.3)\n",
                small, large, Bench::ratio(large, small));
    std::printf(
        "framework alone: %.0f ns at 1,000, %.0f ns at 100,000; component over framework "
        "%.2f at 1,000, %.2f at 100,000 (target 2.0)\n",
        smallPfw, largePfw, Bench::ratio(small, smallPfw), Bench::ratio(large, largePfw));
    std::printf("heap bytes held per record and object at 100,000: %.0f (target 1,000)\n",
                bytesPerObject(100000));
    return 0;
}
