// Block storage of sequences and arrays, counted so that tests can see what allocates.
#include <ZOR/ZORDynamicArray.h>
#include <ZOR/ZORSequence.h>

#include <atomic>
#include <new>

#include "KernelHost.h"

namespace ZOR {
namespace {

std::atomic<long> g_sequenceAllocations{0};
std::atomic<long> g_sequenceFrees{0};
std::atomic<long> g_arrayAllocations{0};
std::atomic<long> g_arrayFrees{0};
std::atomic<int> g_failingAllocations{0};

// True when a refusal was scheduled; consumes it.
bool refuse() {
    int n = g_failingAllocations.load();
    while (n > 0)
        if (g_failingAllocations.compare_exchange_weak(n, n - 1)) return true;
    return false;
}

void* allocate(std::size_t size, std::atomic<long>& counter) {
    if (refuse()) return nullptr;
    // The plain allocation is aligned for every fundamental type already, and faster than
    // the aligned one.
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= alignof(std::max_align_t));
    void* memory = ::operator new(size, std::nothrow);
    if (memory) counter.fetch_add(1);
    return memory;
}

void release(void* memory, std::atomic<long>& counter) {
    if (!memory) return;
    counter.fetch_add(1);
    ::operator delete(memory);
}

}  // namespace

void* Sequence::allocSeqData_19_0() {
    return allocate(kSeqDataSize, g_sequenceAllocations);
}
void Sequence::freeSeqData_19_0(void* block) {
    release(block, g_sequenceFrees);
}

ArrayData* DynamicArray::allocArrayData_19_0() {
    return static_cast<ArrayData*>(allocate(sizeof(ArrayData), g_arrayAllocations));
}
void DynamicArray::freeArrayData_19_0(ArrayData* block) {
    release(block, g_arrayFrees);
}

namespace Kernel {
BlockCounts blockCounts() {
    return {g_sequenceAllocations.load(), g_sequenceFrees.load(), g_arrayAllocations.load(),
            g_arrayFrees.load()};
}
void refuseBlockAllocations(int count) {
    g_failingAllocations.store(count);
}
}  // namespace Kernel

}  // namespace ZOR
