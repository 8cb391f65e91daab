// The sixteen process managers over test manager ties, until the component's own ties exist.
// The tie's typed object creators make a TestObjectTie that owns a new object of the real
// type and also answers the type's own interface, through its object view (TestTies.h):
// through that interface only the operations of IKAMObjectInterface may be called; the
// type's accessors are reached on the object itself (implementationOf).
#pragma once

#include "process/AssembleProcess.h"
#include "process/FrequencyResponseProcess.h"
#include "process/GenerateProcess.h"
#include "process/GlobalProcessData.h"
#include "process/HLQSolverProcess.h"
#include "process/LinearStaticsProcess.h"
#include "process/ModesProcess.h"
#include "process/ProcessManagers.h"
#include "process/ProgressBar.h"
#include "process/ResultControls.h"
#include "process/TRXRecoverProcess.h"
#include "process/TRXSolveBucklingProcess.h"
#include "process/TRXSolveFrequencyResponseProcess.h"
#include "process/TRXSolveLinearStaticsProcess.h"
#include "process/TRXSolveModesProcess.h"
#include "process/TRXSolveTransientResponseProcess.h"
#include "process/TransientResponseProcess.h"
#include "support/TestTies.h"

namespace ZOR::Test {

struct ProcessCreators : AbsentCreators {
#define QUORVEL_TEST_PROCESS_CREATOR(X)                                                         \
    ZORIService create##X##Tie(const ZORSmartPointer<KAM::IKAMObjectManagerInterface>& manager, \
                               const KAM::DynamicRecord& record, ZORInt32 mode) override {      \
        return TestObjectTie::make<KAM::X>(manager, record, mode, true, nullptr,                \
                                           {InterfaceIdentity<KAM::IKAM##X##Interface>::uuid}); \
    }
    QUORVEL_PERSISTENT_TYPES(QUORVEL_TEST_PROCESS_CREATOR)
#undef QUORVEL_TEST_PROCESS_CREATOR

  protected:
    ~ProcessCreators() = default;
};

// A new manager tie that owns a new Manager (one of the sixteen <X>Manager) over the core
// service, held by the answered value alone.
template <class Manager>
ZORIService makeProcessManagerTie(
    const ZORSmartPointer<KAM::IKAMObjectFactoryInterface>& objectFactory) {
    return TestManagerTieOf<Manager, ProcessCreators>::make(nullptr, objectFactory);
}

}  // namespace ZOR::Test
