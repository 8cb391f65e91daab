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
#define QUORVEL_PERSISTENT_TYPES(X)                                                            \
    X(AssembleProcess) X(FrequencyResponseProcess) X(GenerateProcess) X(GlobalProcessData)     \
    X(LinearStaticsProcess) X(HLQSolverProcess) X(ModesProcess) X(TRXRecoverProcess)           \
    X(TRXSolveBucklingProcess) X(TRXSolveFrequencyResponseProcess)                              \
    X(TRXSolveLinearStaticsProcess) X(TRXSolveModesProcess) X(TRXSolveTransientResponseProcess) \
    X(ProgressBar) X(ResultControls) X(TransientResponseProcess)

struct ZORIQuorvelServiceAccess : ZORIServiceInterface {
    virtual ZORIService getService(const std::string& name, ZORResult_19_0& result) = 0;
    // The property text gets the component's service table added (see QuorvelCommon).
    virtual ZORIService getService(const std::string& name, const std::string& properties,
                                   ZORResult_19_0& result) = 0;
    virtual ZORIService getService(const std::string& name, const std::string& properties) = 0;
    virtual ZORIService getZORIService() = 0;
    virtual ZORSmartPointer<ZORIServiceProviderInterface> getZORIServiceProvider() = 0;
    virtual ZORSmartPointer<ZORIServicePublisherInterface> getZORIServicePublisher() = 0;
    virtual ZORSmartPointer<ZORIServiceFactoryInterface> getZORIServiceFactory() = 0;
    virtual ZORIFactoryAccess* getFactoryAccess() = 0;
    virtual void* getImplementation() = 0;
    virtual void addNewProvider(const ZORSmartPointer<ZORIServiceProviderInterface>& provider) = 0;
    virtual ZORInt32 compareReferenceCount(ZORInt32 value) = 0;
    virtual ZORResult_19_0 trackObject() = 0;
    virtual void setAggregationContext(std::string context) = 0;

#define QUORVEL_DECLARE_CREATORS(X)                                                           \
    virtual ZORIService create##X##ManagerTie(                                               \
        const ZORSmartPointer<IKAMObjectFactoryInterface>& objectFactory) = 0;               \
    virtual ZORIService create##X##Tie(                                                      \
        const ZORSmartPointer<IKAMObjectManagerInterface>& manager,                          \
        const ZORSmartPointer<PersistenceFW::CAEData::IDynamicPersistentObjectInterface>& record, \
        ZORInt32 mode) = 0;
    QUORVEL_PERSISTENT_TYPES(QUORVEL_DECLARE_CREATORS)
#undef QUORVEL_DECLARE_CREATORS

    virtual ZORIService createProcessChangeEntryTie(ZORInt64 changeNumber, bool flag) = 0;

protected:
    ~ZORIQuorvelServiceAccess() = default;
};

}  // namespace ZOR::KAM
