// An int32 sequence written as an array attribute through the generic access
// (setVariableArrayAttribute) beside the same work by hand: take the sequence out of the
// typed value and call the framework's setInt32ArrayAttribute over its storage. Afterwards
// it prints the times at 1,000,000 elements, their ratio, and the heap allocations of one
// write at 1,000 and at 1,000,000 elements, counted by this binary's operator new. Targets:
// within 1.2 times the work by hand; the same allocations whatever the element count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "CoreObject.h"
#include "binding/Marshalling.h"

namespace {

using namespace ZOR;

const ZORUString kKey(u"Options");

ZORAny_19_0 int32Values(ZORInt64 count) {
    ZORInt32Sequence values;
    auto& elements = values.writableElements();
    elements.resize(static_cast<std::size_t>(count));
    for (ZORInt64 i = 0; i < count; ++i) elements[i] = static_cast<ZORInt32>(i * 7);
    ZORAny_19_0 any;
    any <<= values;
    return any;
}

struct BenchObject : Bench::CoreObject {
    KAM::DynamicRecord record{object->getPFWObject()};

    void generic(const ZORAny_19_0& value) { impl.setVariableArrayAttribute(kKey, value); }
    void byHand(const ZORAny_19_0& value) {
        ZORInt32Sequence sequence;
        if (!(value >>= sequence)) std::abort();
        const auto& elements = sequence.elements();
        const ZORDynamicArray<ZORInt32> array(const_cast<ZORInt32*>(elements.data()),
                                              elements.size(), nullptr, {});
        if (!record->setInt32ArrayAttribute(kKey, array).isOk()) std::abort();
    }
};

template <class Write>
void run(benchmark::State& state, Write&& write) {
    const ZORAny_19_0 value = int32Values(state.range(0));
    for (auto _ : state) write(value);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Write>
std::size_t allocationsPerWrite(ZORInt64 count, Write&& write) {
    const ZORAny_19_0 value = int32Values(count);
    write(value);
    constexpr int kRounds = 20;
    const std::size_t before = Bench::heapAllocations();
    for (int i = 0; i < kRounds; ++i) write(value);
    return (Bench::heapAllocations() - before) / kRounds;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchObject object;
    const auto generic = [&](const ZORAny_19_0& v) { object.generic(v); };
    const auto byHand = [&](const ZORAny_19_0& v) { object.byHand(v); };
    for (const auto& [name, write] :
         {std::pair<const char*, std::function<void(const ZORAny_19_0&)>>{
              "setVariableArrayAttribute int32", generic},
          {"by hand int32", byHand}}) {
        Bench::withMinimum(benchmark::RegisterBenchmark(
                               name, [write = write](benchmark::State& s) { run(s, write); }))
            ->Arg(1000000)
            ->Repetitions(5);
    }
    Bench::FastestRuns fastest;
    benchmark::RunSpecifiedBenchmarks(&fastest);
    benchmark::Shutdown();

    const double genericTime = fastest.nanoseconds("setVariableArrayAttribute int32", "1000000");
    const double handTime = fastest.nanoseconds("by hand int32", "1000000");
    std::printf(
        "1,000,000 int32: setVariableArrayAttribute %.0f us, by hand %.0f us; ratio %.2f "
        "(target 1.20)\n",
        genericTime / 1000, handTime / 1000, Bench::ratio(genericTime, handTime));
    std::printf(
        "heap allocations per write: setVariableArrayAttribute %zu at 1,000 and %zu at "
        "1,000,000; by hand %zu and %zu (target: the same at both counts)\n",
        allocationsPerWrite(1000, generic), allocationsPerWrite(1000000, generic),
        allocationsPerWrite(1000, byHand), allocationsPerWrite(1000000, byHand));
    return 0;
}
