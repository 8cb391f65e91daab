// The replaced global allocation functions live in a unit of their own, so that no caller
// sees malloc and free through inlining and takes them for a mismatch with new and delete.
// Each block carries its requested size in front of it, so that an unsized delete can give
// the bytes back to the count.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_allocations{0};
std::atomic<std::size_t> g_bytesHeld{0};
// Keeps the block behind it aligned as malloc's own.
constexpr std::size_t kHeader = alignof(std::max_align_t);
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (auto* p = static_cast<unsigned char*>(std::malloc(size + kHeader))) {
        *reinterpret_cast<std::size_t*>(p) = size;
        g_bytesHeld.fetch_add(size, std::memory_order_relaxed);
        return p + kHeader;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    g_bytesHeld.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace ZOR::Bench {
std::size_t heapAllocations() noexcept {
    return g_allocations.load(std::memory_order_relaxed);
}
std::size_t heapBytesHeld() noexcept {
    return g_bytesHeld.load(std::memory_order_relaxed);
}
}  // namespace ZOR::Bench
