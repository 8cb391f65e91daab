// The component's service-access interface, carried at the start of every tie. Its
// operations 6 to 17 are the framework's service access in the same order; then the
// aggregation context, the typed creators (one pair per persistent type, in the order in
// which the object service makes its managers) and the change-entry creator.
#pragma once

#include <ZOR/ZORIServiceAccess.h>

namespace ZOR::PersistenceFW::CAEData {
struct IDynamicPersistentObjectInterface;
}

namespace ZOR::KAM {

struct IKAMObjectFactoryInterface;
struct IKAMObjectManagerInterface;

// The persistent types, in creator order: X(type).
#define QUORVEL_PERSISTENT_TYPES(X)                                                             \
    X(AssembleProcess)                                                                          \
    X(FrequencyResponseProcess) X(GenerateProcess) X(GlobalProcessData) X(LinearStaticsProcess) \
        X(HLQSolverProcess) X(ModesProcess) X(TRXRecoverProcess) X(TRXSolveBucklingProcess)     \
            X(TRXSolveFrequencyResponseProcess) X(TRXSolveLinearStaticsProcess)                 \
                X(TRXSolveModesProcess) X(TRXSolveTransientResponseProcess) X(ProgressBar)      \
                    X(ResultControls) X(TransientResponseProcess)

struct ZORIQuorvelServiceAccess : ZORIServiceInterface {
    ZOR_SERVICE_ACCESS_OPERATIONS
    virtual void setAggregationContext(std::string context) = 0;

#define QUORVEL_DECLARE_CREATORS(X)                                                               \
    virtual ZORIService create##X##ManagerTie(                                                    \
        const ZORSmartPointer<IKAMObjectFactoryInterface>& objectFactory) = 0;                    \
    virtual ZORIService create##X##Tie(                                                           \
        const ZORSmartPointer<IKAMObjectManagerInterface>& manager,                               \
        const ZORSmartPointer<PersistenceFW::CAEData::IDynamicPersistentObjectInterface>& record, \
        ZORInt32 mode) = 0;
    QUORVEL_PERSISTENT_TYPES(QUORVEL_DECLARE_CREATORS)
#undef QUORVEL_DECLARE_CREATORS

    virtual ZORIService createProcessChangeEntryTie(ZORInt64 changeNumber, bool flag) = 0;

  protected:
    ~ZORIQuorvelServiceAccess() = default;
};

}  // namespace ZOR::KAM
