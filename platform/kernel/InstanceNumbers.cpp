/*
 * Numbers come from one atomic counter; fetch_add returns the old value, hence + 1.
 */
#include "InstanceNumbers.h"

#include <atomic>

namespace ZOR::Kernel {

ZORInt64 nextInstanceID() noexcept {
    static std::atomic<ZORInt64> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace ZOR::Kernel
