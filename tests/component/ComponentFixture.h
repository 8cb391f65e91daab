// What the tests of the component's ties share: an in-memory host (model and core service),
// a factory access that publishes the core service under its name, and the assembly
// process's manager tie made over it, as the object service makes it; a tie of each kind.
#pragma once

#include <ZOR/KAM/IKAMAssembleProcessManagerInterface.h>
#include <ZOR/ZORWeakReference.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "component/ChangeEntryTie.h"
#include "component/ManagerTie.h"
#include "component/ProcessTie.h"
#include "component/QuorvelTie.h"
#include "platform/PfwTestSupport.h"
#include "platform/kamcore/KAMCore.h"
#include "platform/kernel/FactoryAccess.h"
#include "support/PfwCallHooks.h"
#include "support/RaisedText.h"

namespace ZOR::Test {

using Framework::ZORIServiceInfoInterface;
using Framework::Scripting::ZORITypeProviderInterface;
using AssembleRef = ZORSmartPointer<KAM::IKAMAssembleProcessInterface>;
using AssembleManagerRef = ZORSmartPointer<KAM::IKAMAssembleProcessManagerInterface>;

// The reference count of the process tie behind any of its views, as its object answers it
// (compareGUIDs of two zero UUIDs), reached by a query that counts nothing.
inline ZORInt32 countOf(const ZORIService& view) {
    void* object = nullptr;
    view.getService()->getInterface(InterfaceIdentity<KAM::IKAMObjectInterface>::uuid, &object);
    return static_cast<KAM::IKAMObjectInterface*>(object)->compareGUIDs(ZORUUID{}, ZORUUID{});
}

// The instance number of a service (a tie, a record, the core); 0 for none.
inline ZORInt64 idOf(const ZORIService& service) {
    return service ? service.getService()->getInstanceID() : 0;
}

// The implementation behind a tie, as the raw-implementation query answers it.
template <class T>
T* objectOf(const ZORIService& tie) {
    void* out = nullptr;
    tie.getService()->getInterface(KAM::kRawImplementationId, &out);
    return static_cast<T*>(out);
}

// What a creator hands out: a value holding the tie's first view, its service access.
inline KAM::ZORIQuorvelServiceAccess* accessOf(const ZORIService& made) {
    return static_cast<KAM::ZORIQuorvelServiceAccess*>(made.getService());
}

class ComponentFixture : public ::testing::Test {
  protected:
    HostCallRecorder calls;
    PfwModel pfw;
    ZORIService coreService;
    Host::KAMCoreService* core = nullptr;
    Kernel::ServiceTable services;
    ZORSmartPointer<KAM::IKAMObjectFactoryInterface> objectFactory;
    ZORIService managerTie;  // as its creator handed it out
    AssembleManagerRef manager;

    void start(const Host::CoreSettings& settings = {}) {
        pfw = PfwModel({u"Model", u"/models/m1", u"m1.model"});
        coreService = Host::KAMCoreService::create(settings, pfw.model);
        core = Host::KAMCoreService::from(coreService);
        services.publish(Host::KAMCoreService::kServiceName, coreService);
        objectFactory = ZORSmartPointer<KAM::IKAMObjectFactoryInterface>(coreService);
        managerTie = KAM::newTie<KAM::AssembleProcessManagerTie>(&services, objectFactory);
        manager = AssembleManagerRef(managerTie);
    }
    void SetUp() override { start(); }
    void TearDown() override {
        manager.reset();
        managerTie = ZORIService();
        services.clear();
    }

    AssembleRef create(const ZORUString& name) {
        return manager->createAssembleProcess(name, pfw.root);
    }

    // One tie of each of the four kinds, by name: a process, a manager, the object service
    // and a change entry.
    std::vector<std::pair<std::string, ZORIService>> tieOfEveryKind() {
        return {{"process", create(u"Wing")},
                {"manager", managerTie},
                {"object service", KAM::newTie<KAM::QuorvelTie>(&services)},
                {"change entry", accessOf(managerTie)->createProcessChangeEntryTie(3, true)}};
    }
};

}  // namespace ZOR::Test
