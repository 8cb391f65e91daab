/*
 * Passes the service-access operations of every tie on to the kernel base and makes the
 * component's new ties. Lookups take their property text from lookupProperties, which adds the
 * service table. Each creator goes through newTie, which raises the error of a failed making
 * instead of answering a tie.
 */
#include "component/QuorvelCommon.h"

#include "component/ChangeEntryTie.h"
#include "component/ManagerTie.h"
#include "component/ProcessTie.h"
#include "core/Errors.h"

namespace ZOR::KAM {
namespace {

constexpr const char* kServiceTable = "ZOR_KAM_Quorvel_7_0_ServiceTable";

}  // namespace

std::string withServiceTable(const std::string& properties) {
    // Empty text gives "#=ZOR_KAM_Quorvel_7_0_ServiceTable"; "a=b" gives
    // "a=b,serviceTable=ZOR_KAM_Quorvel_7_0_ServiceTable".
    if (properties.empty()) return std::string("#=") + kServiceTable;
    return properties + ",serviceTable=" + kServiceTable;
}

// The qualified call is bound to the kernel base's body; unqualified, it would come back to this
// override and recurse without end.
#define QUORVEL_KERNEL_ACCESS(R, name, params, args) \
    R QuorvelCommon::name params {                   \
        return ZORServiceAccess_19_0::name args;     \
    }
ZOR_SERVICE_ACCESS_TABLE(QUORVEL_KERNEL_ACCESS)
#undef QUORVEL_KERNEL_ACCESS

std::string QuorvelCommon::lookupProperties(const std::string& properties) {
    return withServiceTable(properties);
}

void QuorvelCommon::setAggregationContext(std::string /*context*/) {}

// newTie needs the complete tie types, so the creators are defined here: TieCore.h includes
// QuorvelCommon.h, which therefore cannot include the ties.
#define QUORVEL_DEFINE_CREATORS(X)                                                               \
    ZORIService QuorvelCommon::create##X##ManagerTie(                                            \
        const ZORSmartPointer<IKAMObjectFactoryInterface>& objectFactory) {                      \
        return newTie<X##ManagerTie>(getFactoryAccess(), objectFactory);                         \
    }                                                                                            \
    ZORIService QuorvelCommon::create##X##Tie(                                                   \
        const ZORSmartPointer<IKAMObjectManagerInterface>& manager, const DynamicRecord& record, \
        ZORInt32 mode) {                                                                         \
        return newTie<X##Tie>(getFactoryAccess(), manager, record, mode);                        \
    }
QUORVEL_PERSISTENT_TYPES(QUORVEL_DEFINE_CREATORS)
#undef QUORVEL_DEFINE_CREATORS

ZORIService QuorvelCommon::createProcessChangeEntryTie(ZORInt64 changeNumber, bool flag) {
    return newTie<ProcessChangeEntryTie>(getFactoryAccess(), changeNumber, flag);
}

}  // namespace ZOR::KAM
