// The host's seam for tests: every interface operation of the host's services (the
// persistence framework, the core service) reports itself here before it runs. With no
// hooks installed, which is the product's state, the report costs one predictable branch.
// Tests install hooks through the test-support library to make chosen calls fail and to
// see the order of calls.
#pragma once

#include <ZOR/ZORResult.h>
#include <ZOR/ZORTypes.h>

#include <atomic>
#include <string_view>

namespace ZOR::Host {

class CallHooks {
  public:
    // `operation` names the operation ("getChildren"); `instanceId` is the getInstanceID of
    // the service it runs on. A failed result makes the operation answer it at once, where
    // the operation answers results; operations that answer plain values only report. A
    // persistence operation told kSucceedWithoutRunning answers success at once and leaves
    // its outputs as they were (a creation then answers success and no object).
    virtual ZORResult_19_0 onCall(std::string_view operation, ZORInt64 instanceId) = 0;

  protected:
    ~CallHooks() = default;
};

inline constexpr ZORInt32 kSucceedWithoutRunning = 0x5EED0000;

extern std::atomic<CallHooks*> g_callHooks;

inline CallHooks* callHooks() noexcept {
    return g_callHooks.load(std::memory_order_acquire);
}
// Null removes the hooks. The caller keeps the hooks alive while they are installed.
void installCallHooks(CallHooks* hooks) noexcept;

// Reports a call; a failed answer is what the operation must answer instead of running.
inline ZORResult_19_0 reportCall(std::string_view operation, ZORInt64 instanceId) {
    if (CallHooks* hooks = callHooks()) [[unlikely]]
        return hooks->onCall(operation, instanceId);
    return {};
}

// A number that no other service object of the host carries (getInstanceID).
ZORInt64 newInstanceId() noexcept;

}  // namespace ZOR::Host
