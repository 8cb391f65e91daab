/*
 * Answers interface queries with aggregates that are created on first request and then kept per
 * interface identity. A query checks the kept ones under the lock, creates a missing one without
 * it, then locks again to store the result. Later queries for that identity get the same view.
 */
#include <ZOR/ZORServiceAggregates_19_0.h>
#include <ZOR/ZORTypeCode.h>

#include "KernelHost.h"

namespace ZOR {

ZORServiceAggregates_19_0::ZORServiceAggregates_19_0() = default;

ZORServiceAggregates_19_0::~ZORServiceAggregates_19_0() = default;

void ZORServiceAggregates_19_0::setAggregationContext(const std::string& context) {
    const std::lock_guard<std::mutex> guard(m_lock);
    m_context = context;
}

ZORInt32 ZORServiceAggregates_19_0::getInterface(const ZORUUID& iid, void** out,
                                                 const ZORIService& /*self*/) {
    std::string context;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_aggregates.find(iid);
        if (found != m_aggregates.end()) {
            *out = found->second.view;
            return 0;
        }
        // Copied under the lock, so a concurrent setAggregationContext can't change the text while
        // the aggregate is being made.
        context = m_context;
    }
    // The callback runs without the lock: making an aggregate may query the object again.
    const ZORTypeCode_19_0 type = getCachedTypeCode_19_0(iid, false);
    if (!type || !type->isValid()) return 1;
    ZORIService aggregate;
    ZORInt32 status = 0;
    ZORSequence<std::string> interfaceNames;
    const ZORResult_19_0 result =
        createAggregate(type->getName(), context, aggregate, status, interfaceNames);
    if (!result.isOk()) {
        // Only a failed result is reported; success with an empty aggregate just answers 1.
        reportAggregationError(result);
        return 1;
    }
    if (!aggregate) return 1;
    void* view = nullptr;
    const ZORInt32 answer = aggregate.getService()->getInterface(iid, &view);
    if (answer != 0) return answer;

    // Declared before the guard, so it is destroyed after the lock is released.
    ZORIService surplus;  // an aggregate made meanwhile on another thread wins; this one goes
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // The entry keeps the aggregate next to its view, so the view's object stays referenced
        // while the entry exists.
        const auto [kept, added] = m_aggregates.try_emplace(iid, Aggregate{aggregate, view});
        if (!added) surplus = std::move(aggregate);
        *out = kept->second.view;
    }
    return 0;
}

namespace Kernel {
std::string aggregationContext(ZORServiceAggregates_19_0& support) {
    const std::lock_guard<std::mutex> guard(support.m_lock);
    return support.m_context;
}
}  // namespace Kernel

}  // namespace ZOR
