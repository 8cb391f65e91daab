// The tie of one manager, for each of the sixteen process types X: ManagerTie<XManager>,
// published as <X>ManagerTie. Its views, in order: the component's service access
// (QuorvelCommon), the type provider, the manager chain headed by IKAM<X>ManagerInterface,
// the service information. It owns one <X>Manager made over the core service's object
// factory and forwards the whole manager chain to it.
#pragma once

#include <ZOR/KAM/IKAMAssembleProcessManagerInterface.h>
#include <ZOR/KAM/IKAMFrequencyResponseProcessManagerInterface.h>
#include <ZOR/KAM/IKAMGenerateProcessManagerInterface.h>
#include <ZOR/KAM/IKAMGlobalProcessDataManagerInterface.h>
#include <ZOR/KAM/IKAMHLQSolverProcessManagerInterface.h>
#include <ZOR/KAM/IKAMLinearStaticsProcessManagerInterface.h>
#include <ZOR/KAM/IKAMModesProcessManagerInterface.h>
#include <ZOR/KAM/IKAMProgressBarManagerInterface.h>
#include <ZOR/KAM/IKAMResultControlsManagerInterface.h>
#include <ZOR/KAM/IKAMTRXRecoverProcessManagerInterface.h>
#include <ZOR/KAM/IKAMTRXSolveBucklingProcessManagerInterface.h>
#include <ZOR/KAM/IKAMTRXSolveFrequencyResponseProcessManagerInterface.h>
#include <ZOR/KAM/IKAMTRXSolveLinearStaticsProcessManagerInterface.h>
#include <ZOR/KAM/IKAMTRXSolveModesProcessManagerInterface.h>
#include <ZOR/KAM/IKAMTRXSolveTransientResponseProcessManagerInterface.h>
#include <ZOR/KAM/IKAMTransientResponseProcessManagerInterface.h>

#include "component/TieCore.h"
#include "process/ProcessManagers.h"

namespace ZOR::KAM {

// IKAMExtensionObjectManagerInterface and IKAMObjectManagerInterface of the chain headed by
// Head, forwarded to the manager's virtual operations.
template <class Tie, class Head>
class ManagerChainForwarders : public ForwardingView<Tie, Head> {
  public:
    // Claims the two interfaces that all manager types share. Head's own interface is not tested
    // here: a query for its UUID gets false from this layer and is claimed by ManagerForwarders
    // above, which asks this function only after its own comparison has failed. An interface added
    // to the shared chain needs its UUID here as well, or its operations would be forwarded while
    // a query through this function still denied it.
    static bool answers(const ZORUUID& iid) {
        return iid == InterfaceIdentity<IKAMExtensionObjectManagerInterface>::uuid ||
               iid == InterfaceIdentity<IKAMObjectManagerInterface>::uuid;
    }

    using Factory = ZORSmartPointer<IKAMExtensionFactoryInterface>;
    using Object = ZORSmartPointer<IKAMObjectInterface>;

    // IKAMExtensionObjectManagerInterface
    QUORVEL_FORWARD(void, registerFactory,
                    (const Factory& factory, const ZORUString& name,
                     const ZORSequence<ZORUUID>& uuids),
                    (factory, name, uuids))
    QUORVEL_FORWARD(void, unregisterFactory, (const ZORSequence<ZORUUID>& uuids), (uuids))
    QUORVEL_FORWARD(ZORResult_19_0, getFactory,
                    (const ZORUUID& uuid, Factory& factory, ZORSequence<ZORUUID>& uuids,
                     ZORUString& name),
                    (uuid, factory, uuids, name))

    // IKAMObjectManagerInterface
    QUORVEL_FORWARD(ZORUString, getTypeName, (), ())
    QUORVEL_FORWARD(ZORUString, getManagerInterfaceName, (), ())
    QUORVEL_FORWARD(ZORUString, getObjectInterfaceName, (), ())
    QUORVEL_FORWARD(ZORSmartPointer<IKAMObjectFactoryInterface>, getObjectFactory, (), ())
    QUORVEL_FORWARD(ZORSmartPointer<IKAMObjectListFactoryInterface>, getObjectListFactory, (), ())
    QUORVEL_FORWARD(Object, createObject, (const ZORUString& name, const ZORIService& parent),
                    (name, parent))
    QUORVEL_FORWARD(Object, wrapObject, (const ZORIService& object), (object))
    QUORVEL_FORWARD(Object, openObject, (const ZORUString& name, const ZORIService& container),
                    (name, container))
    QUORVEL_FORWARD(void, setTraceLevel, (ZORInt64 level), (level))
    QUORVEL_FORWARD(ZORInt64, getTraceLevel, (), ())
    QUORVEL_FORWARD(bool, isProxyCacheEnabled, (), ())

  protected:
    // Protected, so that a tie cannot be deleted through a pointer to this layer from outside; the
    // derived layers can still run it as part of their own destruction.
    ~ManagerChainForwarders() = default;
};

// The manager chain of manager class M: the typed create, wrap and open of its type over the
// shared part.
template <class Tie, class M>
class ManagerForwarders;
// One partial specialisation for each manager class, with X pasted into the class, interface and
// operation names. For X = ModesProcess it serves ModesProcessManager, carries
// IKAMModesProcessManagerInterface as its head and forwards createModesProcess, wrapModesProcess
// and openModesProcess. These return the typed interface, where createObject, wrapObject and
// openObject beneath return IKAMObjectInterface. The primary template is only declared, so a
// manager class without a row in the type list fails to compile instead of getting an empty view.
#define QUORVEL_MANAGER_FORWARDERS(X)                                                              \
    template <class Tie>                                                                           \
    class ManagerForwarders<Tie, X##Manager>                                                       \
        : public ManagerChainForwarders<Tie, IKAM##X##ManagerInterface> {                          \
        using Beneath = ManagerChainForwarders<Tie, IKAM##X##ManagerInterface>;                    \
                                                                                                   \
      public:                                                                                      \
        static bool answers(const ZORUUID& iid) {                                                  \
            return iid == InterfaceIdentity<IKAM##X##ManagerInterface>::uuid ||                    \
                   Beneath::answers(iid);                                                          \
        }                                                                                          \
        QUORVEL_FORWARD(ZORSmartPointer<IKAM##X##Interface>, create##X,                            \
                        (const ZORUString& name, const ZORIService& parent), (name, parent))       \
        QUORVEL_FORWARD(ZORSmartPointer<IKAM##X##Interface>, wrap##X, (const ZORIService& object), \
                        (object))                                                                  \
        QUORVEL_FORWARD(ZORSmartPointer<IKAM##X##Interface>, open##X,                              \
                        (const ZORUString& name, const ZORIService& container), (name, container)) \
                                                                                                   \
      protected:                                                                                   \
        ~ManagerForwarders() = default;                                                            \
    };
// Each row needs its manager class and both its interfaces declared by this point, since the
// pasted names are resolved here.
QUORVEL_PERSISTENT_TYPES(QUORVEL_MANAGER_FORWARDERS)
#undef QUORVEL_MANAGER_FORWARDERS

template <class M>
class ManagerTie final
    : public TieCore<M, TypeProviderView, ManagerForwarders<ManagerTie<M>, M>, ServiceInfoView> {
    using Core = TieCore<M, TypeProviderView, ManagerForwarders<ManagerTie<M>, M>, ServiceInfoView>;

  public:
    // The core and its views are constructed first and the manager is built in the body. By then
    // all bases are complete and the object's dynamic type is ManagerTie, so virtual calls made
    // while building reach the final overrides.
    ManagerTie(ZORIFactoryAccess* access,
               const ZORSmartPointer<IKAMObjectFactoryInterface>& objectFactory)
        : Core(access, false) {
        // The explicit this is required: build comes from a base that depends on M, where an
        // unqualified name would not be looked up.
        this->build(objectFactory);
    }
    // Teardown runs in this body, not in a base's destructor, because the views and the final
    // overrides are still intact here; once the body ends, the bases are destroyed one after the
    // other.
    ~ManagerTie() override { this->tearDown(); }
};

// X is the whole stem of the name, with "Process" where the type has it: ModesProcess yields
// ModesProcessManagerTie, while ProgressBar yields ProgressBarManagerTie.
#define QUORVEL_MANAGER_TIE(X)       \
    QUORVEL_SERVICE_NAME(X##Manager) \
    using X##ManagerTie = ManagerTie<X##Manager>;
// The same list drives the forwarders above, so that a new row gives a type both its view and its
// published tie.
QUORVEL_PERSISTENT_TYPES(QUORVEL_MANAGER_TIE)
#undef QUORVEL_MANAGER_TIE

}  // namespace ZOR::KAM
