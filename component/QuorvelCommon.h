// The first base of every tie: the component's service access over the kernel's service
// object. Both service-access tables of a tie (the component's, at the start of the tie, and
// the kernel's) lead to the same operations, which this class answers once for both.
//
// Lookups with a property text carry the component's service table; the typed creators make
// new ties with this tie's factory access and hand each out holding exactly the one
// reference that the value itself counts.
#pragma once

#include <ZOR/KAM/ZORIQuorvelServiceAccess.h>
#include <ZOR/ZORServiceAccess_19_0.h>

#include <string>

#include "core/RecordTypes.h"

namespace ZOR::KAM {

// The property text the framework receives for a lookup given `properties`.
std::string withServiceTable(const std::string& properties);

class QuorvelCommon : public ZORIQuorvelServiceAccess, public ZORServiceAccess_19_0 {
  public:
    // Both tables' operations 6 to 17: the kernel base's, whose lookups carry the component's
    // service table (lookupProperties). The tie answers getImplementation itself.
    ZOR_SERVICE_ACCESS_TABLE(ZOR_SERVICE_ACCESS_OVERRIDE)
    // Only ties with aggregation support keep the context; the others ignore it.
    void setAggregationContext(std::string context) override;

#define QUORVEL_DECLARE_CREATORS(X)                                                        \
    ZORIService create##X##ManagerTie(                                                     \
        const ZORSmartPointer<IKAMObjectFactoryInterface>& objectFactory) override;        \
    ZORIService create##X##Tie(const ZORSmartPointer<IKAMObjectManagerInterface>& manager, \
                               const DynamicRecord& record, ZORInt32 mode) override;
    QUORVEL_PERSISTENT_TYPES(QUORVEL_DECLARE_CREATORS)
#undef QUORVEL_DECLARE_CREATORS
    ZORIService createProcessChangeEntryTie(ZORInt64 changeNumber, bool flag) override;

  protected:
    QuorvelCommon(ZORIFactoryAccess* access, bool factoryService)
        : ZORServiceAccess_19_0(access, factoryService) {}
    ~QuorvelCommon() override = default;

    std::string lookupProperties(const std::string& properties) override;
};

}  // namespace ZOR::KAM
