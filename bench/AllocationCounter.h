// The heap allocations of this binary so far: its operator new counts every call.
#pragma once

#include <cstddef>

namespace ZOR::Bench {
std::size_t heapAllocations() noexcept;
}  // namespace ZOR::Bench
