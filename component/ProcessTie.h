// The tie of one process object, for each of the sixteen process types X: ProcessTie<X>,
// published as <X>Tie. Its views, in order: the component's service access (QuorvelCommon),
// the kernel's aggregation support, the type provider, the object chain headed by
// IKAM<X>Interface, the service information. It owns one X made over a record in one of the
// three modes (0 create, 1 wrap, 2 open) and forwards the whole object chain to it.
#pragma once

#include <ZOR/ZORServiceAggregates_19_0.h>

#include "component/ObjectForwarders.h"
#include "process/AssembleProcess.h"
#include "process/FrequencyResponseProcess.h"
#include "process/GenerateProcess.h"
#include "process/GlobalProcessData.h"
#include "process/HLQSolverProcess.h"
#include "process/LinearStaticsProcess.h"
#include "process/ModesProcess.h"
#include "process/ProgressBar.h"
#include "process/ResultControls.h"
#include "process/TRXRecoverProcess.h"
#include "process/TRXSolveBucklingProcess.h"
#include "process/TRXSolveFrequencyResponseProcess.h"
#include "process/TRXSolveLinearStaticsProcess.h"
#include "process/TRXSolveModesProcess.h"
#include "process/TRXSolveTransientResponseProcess.h"
#include "process/TransientResponseProcess.h"

// The layers of the object chain, one per process class, the process base first.
// clang-format off
#define QUORVEL_TIE_PROCESS OBXProcess
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS LinearStaticsProcess
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS TRXSolveLinearStaticsProcess
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS AssembleProcess
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS FrequencyResponseProcess
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS GenerateProcess
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS GlobalProcessData
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS HLQSolverProcess
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS ModesProcess
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS TRXRecoverProcess
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS TRXSolveBucklingProcess
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS TRXSolveFrequencyResponseProcess
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS TRXSolveModesProcess
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS TRXSolveTransientResponseProcess
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS ProgressBar
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS ResultControls
#include "component/ProcessForwarders.inc"
#define QUORVEL_TIE_PROCESS TransientResponseProcess
#include "component/ProcessForwarders.inc"
// clang-format on

namespace ZOR::KAM {

template <class X>
class ProcessTie final
    : public TieCore<X, ZORServiceAggregates_19_0, TypeProviderView,
                     ProcessForwarders<ProcessTie<X>, X, typename ObjectInterfaceOf<X>::type>,
                     ServiceInfoView> {
    using Core = TieCore<X, ZORServiceAggregates_19_0, TypeProviderView,
                         ProcessForwarders<ProcessTie<X>, X, typename ObjectInterfaceOf<X>::type>,
                         ServiceInfoView>;

  public:
    ProcessTie(ZORIFactoryAccess* access,
               const ZORSmartPointer<IKAMObjectManagerInterface>& manager,
               const DynamicRecord& record, ZORInt32 mode)
        : Core(access, false) {
        this->build(manager, record, mode);
    }
    ~ProcessTie() override { this->tearDown(); }

    // The object (once there is one) sees every query first and may consume it as a
    // lifecycle message (answer 0, nothing written); then the tie's own tables and the
    // kernel's answer; last, a query that nothing else answered goes on to the aggregation
    // support, with a value of the tie held for the call.
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        X* const object = static_cast<X*>(this->getImplementation());
        if (object && object->handleServiceEvent(iid) == 0) return 0;
        const ZORInt32 answer = Core::getInterface(iid, out);
        if (answer == 0 || !object) return answer;
        const ZORIService self = this->getZORIService();
        return ZORServiceAggregates_19_0::getInterface(iid, out, self);
    }

    void setAggregationContext(std::string context) override {
        ZORServiceAggregates_19_0::setAggregationContext(context);
    }
    ZORResult_19_0 createAggregate(std::string interfaceName, std::string context,
                                   ZORIService& aggregate, ZORInt32& status,
                                   ZORSequence<std::string>& interfaceNames) override {
        return this->implementation().createAggregate(interfaceName, context, aggregate, status,
                                                      interfaceNames);
    }
    void reportAggregationError(const ZORResult_19_0& result) override {
        this->implementation().reportAggregationError(result);
    }
};

#define QUORVEL_PROCESS_TIE(X) \
    QUORVEL_SERVICE_NAME(X)    \
    using X##Tie = ProcessTie<X>;
QUORVEL_PERSISTENT_TYPES(QUORVEL_PROCESS_TIE)
#undef QUORVEL_PROCESS_TIE

}  // namespace ZOR::KAM
