// Unloading the component's library while a host still holds something it made: the factory
// refuses to be unpublished and the loader refuses to unmap the library, whatever is held (an
// object, its manager, the object service), so that what is held still answers; once it is let
// go, both succeed and the library is gone from the process.
#include <ZOR/KAM/IKAMAssembleProcessManagerInterface.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "library/ComponentLibraryFixture.h"

namespace ZOR::Test {
namespace {

using AssembleManager = ZORSmartPointer<KAM::IKAMAssembleProcessManagerInterface>;
using Assemble = ZORSmartPointer<KAM::IKAMAssembleProcessInterface>;

enum class Held { Object, Manager, Service, Nothing };

// A host over a freshly loaded library that has started the object service, made an assembly
// process and let go of everything but what `held` names.
struct HostWithComponent {
    std::unique_ptr<Host::LoadedComponent> library =
        std::make_unique<Host::LoadedComponent>(QUORVEL_COMPONENT_LIBRARY);
    ZORIService servicesValue = Host::ServiceHost::create();
    Host::ServiceHost& services = *Host::ServiceHost::from(servicesValue);
    Host::StartedHost host = Host::startHost();
    ZORIService kept;

    explicit HostWithComponent(Held held) {
        services.publish(Host::KAMCoreService::kServiceName, host.core);
        EXPECT_EQ(library->init(services.publisher()), 0);
        const ObjectService service(services.instance(kComponent));
        const AssembleManager manager(service->getManager(u"Process::AssembleProcess"));
        const Assemble assembly = manager->createAssembleProcess(u"Wing", host.model);
        if (held == Held::Object) kept = assembly;
        if (held == Held::Manager) kept = manager;
        if (held == Held::Service) kept = service;
    }
    ~HostWithComponent() {
        kept = ZORIService();
        services.clear();
    }
};

TEST(ComponentUnload, WhatTheHostStillHoldsKeepsTheFactoryPublishedAndTheLibraryLoaded) {
    struct Case {
        const char* what;
        Held held;
        const char* serviceName;
    };
    for (const Case& c :
         {Case{"an object", Held::Object, "ZOR.KAM.Quorvel:AssembleProcess"},
          Case{"its manager", Held::Manager, "ZOR.KAM.Quorvel:AssembleProcessManager"},
          Case{"the object service", Held::Service, "ZOR.KAM.Quorvel:Quorvel"},
          Case{"nothing", Held::Nothing, ""}}) {
        SCOPED_TRACE(c.what);
        HostWithComponent h(c.held);
        const bool refused = c.held != Held::Nothing;
        EXPECT_EQ(h.services.unpublish(kComponent), !refused);
        EXPECT_EQ(h.library->close(), !refused);
        if (refused) {
            ASSERT_TRUE(Host::LoadedComponent::isLoaded(QUORVEL_COMPONENT_LIBRARY));
            EXPECT_EQ(h.kept.getService()->getServiceName(), c.serviceName) << "still answers";
            h.kept = ZORIService();
            EXPECT_TRUE(h.services.unpublish(kComponent));
            EXPECT_TRUE(h.library->close());
        }
        EXPECT_FALSE(Host::LoadedComponent::isLoaded(QUORVEL_COMPONENT_LIBRARY));
    }
}

// The loader's end while an object is still held leaves the library loaded and says so. In a
// child process: the library stays loaded there for good.
TEST(ComponentUnloadDeathTest, ALoaderThatEndsWhileAnObjectIsHeldLeavesTheLibraryLoaded) {
    EXPECT_EXIT(
        {
            HostWithComponent h(Held::Object);
            h.library.reset();
            const bool loaded = Host::LoadedComponent::isLoaded(QUORVEL_COMPONENT_LIBRARY);
            const bool answers =
                h.kept.getService()->getServiceName() == "ZOR.KAM.Quorvel:AssembleProcess";
            // Without the exit handlers: what the child still holds is meant to stay.
            ::_exit(loaded && answers ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "stays loaded: objects it made are still held");
}

}  // namespace
}  // namespace ZOR::Test
