/*
 * Logs each host call that onCall receives, then answers it from the failure rules, or with an
 * empty result when none applies. One mutex guards both log and rules. The constructor keeps the
 * hooks it replaces and the destructor puts them back, so nested recorders must end in reverse
 * order of creation.
 */
#include "PfwCallHooks.h"

namespace ZOR::Test {

HostCallRecorder::HostCallRecorder() : m_previous(Host::callHooks()) {
    Host::installCallHooks(this);
}

HostCallRecorder::~HostCallRecorder() {
    Host::installCallHooks(m_previous);
}

void HostCallRecorder::fail(std::string operation, ZORResult_19_0 result, ZORInt64 instanceId,
                            int times, int after) {
    std::lock_guard lock(m_mutex);
    m_rules.push_back({std::move(operation), instanceId, std::move(result), times, after});
}

void HostCallRecorder::clearFailures() {
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

std::vector<HostCallRecorder::Call> HostCallRecorder::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<std::string> HostCallRecorder::operations(ZORInt64 instanceId) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const Call& c : m_calls)
        if (instanceId == kAnyService || c.instanceId == instanceId) names.push_back(c.operation);
    return names;
}

void HostCallRecorder::clearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

ZORResult_19_0 HostCallRecorder::onCall(std::string_view operation, ZORInt64 instanceId) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back({std::string(operation), instanceId});
    for (auto rule = m_rules.rbegin(); rule != m_rules.rend(); ++rule) {
        if (rule->remaining == 0 || rule->operation != operation ||
            (rule->instanceId != kAnyService && rule->instanceId != instanceId))
            continue;
        // A call let through here still goes on to older rules, which may fail it. With times 2
        // and after 1, the first matching call passes, the second and third fail, and later ones
        // find remaining at 0.
        if (rule->passing > 0) {
            --rule->passing;
            continue;
        }
        // A negative count is left as it is, so the rule holds until clearFailures.
        if (rule->remaining > 0) --rule->remaining;
        return rule->result;
    }
    return {};
}

}  // namespace ZOR::Test
