/*
 * Holds the one hook pointer, whose release store pairs with the acquire in callHooks, and numbers
 * instances from 1.
 */
#include "HostHooks.h"

namespace ZOR::Host {

std::atomic<CallHooks*> g_callHooks{nullptr};

void installCallHooks(CallHooks* hooks) noexcept {
    g_callHooks.store(hooks, std::memory_order_release);
}

ZORInt64 newInstanceId() noexcept {
    static std::atomic<ZORInt64> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace ZOR::Host
