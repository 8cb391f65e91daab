// A million cycles of creating an assembly process through the published manager interface,
// opening it again by name, letting go of it and deleting its record. The memory comes back:
// the model's live records and the component's live objects number as many afterwards as
// before (the run fails otherwise).
#include <benchmark/benchmark.h>

#include "PublishedWorld.h"
#include "platform/persistence/PfwHost.h"

namespace {

using namespace ZOR;

void createOpenReleaseCycles(benchmark::State& state) {
    Bench::PublishedWorld world;
    const std::size_t records = Pfw::liveRecordsOf(world.host.model);
    const int objects = world.services.holders();
    for (auto _ : state) {
        const auto made = world.assembleManager->createAssembleProcess(u"Cycle", world.host.model);
        benchmark::DoNotOptimize(
            world.assembleManager->openAssembleProcess(u"Cycle", world.host.model));
        made->getPFWObject()->deleteObject();
    }
    const double recordsLeft =
        static_cast<double>(Pfw::liveRecordsOf(world.host.model)) - static_cast<double>(records);
    const double objectsLeft = world.services.holders() - objects;
    state.counters["records left"] = recordsLeft;
    state.counters["objects left"] = objectsLeft;
    if (recordsLeft != 0 || objectsLeft != 0)
        state.SkipWithError("the cycles left records or objects behind");
}

}  // namespace

BENCHMARK(createOpenReleaseCycles)->Name("create, open and release cycles")->Iterations(1000000);
BENCHMARK_MAIN();
