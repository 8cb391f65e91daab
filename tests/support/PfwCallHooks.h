// The tests' control of the host's call hooks: while a recorder lives it is installed, notes
// every operation of the host's services in the order they run, and makes chosen ones fail.
#pragma once

#include <HostHooks.h>

#include <mutex>
#include <string>
#include <vector>

namespace ZOR::Test {

class HostCallRecorder final : public Host::CallHooks {
  public:
    struct Call {
        std::string operation;
        ZORInt64 instanceId;
        friend bool operator==(const Call&, const Call&) = default;
    };
    // Any service.
    static constexpr ZORInt64 kAnyService = 0;

    HostCallRecorder();
    ~HostCallRecorder();
    HostCallRecorder(const HostCallRecorder&) = delete;
    HostCallRecorder& operator=(const HostCallRecorder&) = delete;

    // The next `times` calls of `operation` on the service with that instance ID (any, for
    // kAnyService) answer `result` instead of running, after the first `after` such calls
    // have run; every such call when `times` is negative. Rules made later are asked first.
    void fail(std::string operation, ZORResult_19_0 result, ZORInt64 instanceId = kAnyService,
              int times = -1, int after = 0);
    // The next `times` calls of a persistence operation answer success without running.
    void succeedWithoutRunning(std::string operation, ZORInt64 instanceId = kAnyService,
                               int times = -1) {
        fail(std::move(operation), ZORResult_19_0(Host::kSucceedWithoutRunning, "not run"),
             instanceId, times);
    }
    void clearFailures();

    std::vector<Call> calls() const;
    // The names of the calls on one service (or on all), in order.
    std::vector<std::string> operations(ZORInt64 instanceId = kAnyService) const;
    void clearCalls();

    ZORResult_19_0 onCall(std::string_view operation, ZORInt64 instanceId) override;

  private:
    struct Rule {
        std::string operation;
        ZORInt64 instanceId;
        ZORResult_19_0 result;
        int remaining;
        int passing;
    };
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    std::vector<Rule> m_rules;
    Host::CallHooks* m_previous;
};

}  // namespace ZOR::Test
