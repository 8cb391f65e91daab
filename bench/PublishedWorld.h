// The component's object service over a new in-memory model, made as the framework makes it:
// the core service published under its name in a factory access, the object service's tie
// made in that access, and reached from then on through the published interfaces only.
#pragma once

#include <ZOR/KAM/IKAMAssembleProcessManagerInterface.h>
#include <ZOR/KAM/IKAMObjectServiceInterface.h>

#include "component/QuorvelTie.h"
#include "platform/host/StartHost.h"
#include "platform/kernel/FactoryAccess.h"

namespace ZOR::Bench {

struct PublishedWorld {
    Host::StartedHost host = Host::startHost();
    Kernel::ServiceTable services;
    ZORSmartPointer<KAM::IKAMObjectServiceInterface> objectService;
    ZORSmartPointer<KAM::IKAMAssembleProcessManagerInterface> assembleManager;

    PublishedWorld() {
        services.publish(Host::KAMCoreService::kServiceName, host.core);
        objectService = KAM::newTie<KAM::QuorvelTie>(&services);
        assembleManager = objectService->getManager(u"Process::AssembleProcess");
    }
    ~PublishedWorld() {
        assembleManager.reset();
        objectService.reset();
        services.clear();
    }
    PublishedWorld(const PublishedWorld&) = delete;
    PublishedWorld& operator=(const PublishedWorld&) = delete;
};

}  // namespace ZOR::Bench
