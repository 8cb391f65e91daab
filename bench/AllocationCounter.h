// The heap of this binary as its operator new sees it: every call counted, and the bytes
// requested by the calls whose memory is still held.
#pragma once

#include <cstddef>

namespace ZOR::Bench {
std::size_t heapAllocations() noexcept;
// Bytes requested through operator new and not yet given back through operator delete.
std::size_t heapBytesHeld() noexcept;
}  // namespace ZOR::Bench
