// The replaced global allocation functions live in a unit of their own, so that no caller
// sees malloc and free through inlining and takes them for a mismatch with new and delete.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_allocations{0};
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace ZOR::Bench {
std::size_t heapAllocations() noexcept {
    return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace ZOR::Bench
