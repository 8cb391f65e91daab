// The tie of the object service: ObjectServiceTie<S>, for S the component's object service
// (published as QuorvelTie). Its views, in order: the component's service access
// (QuorvelCommon), the type provider, the object service, the clean-up request, the service
// information. It is the service a factory hands out: it owns one S and, once S stands,
// asks the framework to keep track of it.
#pragma once

#include <ZOR/KAM/IKAMObjectServiceInterface.h>
#include <ZOR/ZORIObjectCleanupInterface.h>

#include "component/TieCore.h"

namespace ZOR::KAM {

template <class Tie>
class ObjectServiceForwarders : public ForwardingView<Tie, IKAMObjectServiceInterface> {
  public:
    static bool answers(const ZORUUID& iid) {
        return iid == InterfaceIdentity<IKAMObjectServiceInterface>::uuid;
    }
    QUORVEL_FORWARD(void, setObjectFactory,
                    (const ZORSmartPointer<IKAMObjectFactoryInterface>& factory), (factory))
    QUORVEL_FORWARD(ZORSequence<ZORUString>, getManagerNames, (), ())
    QUORVEL_FORWARD(ZORSmartPointer<IKAMObjectManagerInterface>, getManager,
                    (const ZORUString& typeName), (typeName))
    QUORVEL_FORWARD(void, setServiceValue, (ZORInt64 value), (value))
    QUORVEL_FORWARD(ZORInt64, getServiceValue, (), ())

  protected:
    ~ObjectServiceForwarders() = default;
};

template <class Tie>
class CleanupForwarders : public ForwardingView<Tie, Framework::ZORIObjectCleanupInterface> {
  public:
    static bool answers(const ZORUUID& iid) {
        return iid == InterfaceIdentity<Framework::ZORIObjectCleanupInterface>::uuid;
    }
    QUORVEL_FORWARD(ZORResult_19_0, cleanup, (), ())

  protected:
    ~CleanupForwarders() = default;
};

template <class S>
class ObjectServiceTie final
    : public TieCore<S, TypeProviderView, ObjectServiceForwarders<ObjectServiceTie<S>>,
                     CleanupForwarders<ObjectServiceTie<S>>, ServiceInfoView> {
    using Core = TieCore<S, TypeProviderView, ObjectServiceForwarders<ObjectServiceTie<S>>,
                         CleanupForwarders<ObjectServiceTie<S>>, ServiceInfoView>;

  public:
    explicit ObjectServiceTie(ZORIFactoryAccess* access) : Core(access, true) {
        this->build();
        // What the framework makes of the tracking is its own; the result tells nothing here.
        if (this->built()) this->trackObject();
    }
    ~ObjectServiceTie() override { this->tearDown(); }
};

}  // namespace ZOR::KAM
