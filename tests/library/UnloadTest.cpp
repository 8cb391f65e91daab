// Unloading the component's library while a host still holds something it made: the factory
// refuses to be unpublished and the loader refuses to unmap the library, whatever is held (an
// object, its manager, the object service), so that what is held still answers; once it is let
// go, both succeed and the library is gone from the process, even when the last release and
// the unload race each other.
#include <ZOR/KAM/IKAMAssembleProcessManagerInterface.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <latch>
#include <memory>
#include <string>
#include <thread>

#include "library/ComponentLibraryFixture.h"

namespace ZOR::Test {
namespace {

using AssembleManager = ZORSmartPointer<KAM::IKAMAssembleProcessManagerInterface>;
using Assemble = ZORSmartPointer<KAM::IKAMAssembleProcessInterface>;

enum class Held { Object, Manager, Service, Nothing };

// A host over a freshly loaded library that has started the object service, made an assembly
// process and let go of everything but what `held` names.
struct HostWithComponent {
    std::unique_ptr<Host::LoadedComponent> library;
    ZORIService servicesValue = Host::ServiceHost::create();
    Host::ServiceHost& services = *Host::ServiceHost::from(servicesValue);
    Host::StartedHost host = Host::startHost();
    ZORIService kept;

    explicit HostWithComponent(Held held,
                               std::chrono::milliseconds unloadGrace = Host::kUnloadGrace)
        : library(std::make_unique<Host::LoadedComponent>(QUORVEL_COMPONENT_LIBRARY, unloadGrace)) {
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

// One thread lets go of the last thing the component made while another unpublishes and closes
// it as soon as each answers yes. Whatever the component still runs for that release (the end
// of the object, of its object service, of its factory) must be over before the library is
// unmapped: a release caught in the unmapped code ends the whole test binary. Without a grace
// the kernel's guard alone must hold; a release with no place to hand the object back ends it
// from inside the tie's own release, which the loader's grace waits out.
TEST(ComponentUnload, ALastReleaseRacingUnpublishAndCloseIsOverBeforeTheLibraryIsUnmapped) {
    struct Case {
        const char* how;
        bool handedBack;
        std::chrono::milliseconds grace;
        int rounds;
    };
    const Held kinds[] = {Held::Object, Held::Manager, Held::Service};
    for (const Case& c : {Case{"handed back, no grace", true, std::chrono::milliseconds(0), 240},
                          Case{"ended inside the release", false, Host::kUnloadGrace, 30}}) {
        SCOPED_TRACE(c.how);
        for (int round = 0; round < c.rounds; ++round) {
            SCOPED_TRACE(round);
            HostWithComponent h(kinds[round % 3], c.grace);
            std::latch start(2);
            std::thread releaser([&] {
                start.arrive_and_wait();
                if (c.handedBack) {
                    h.kept = ZORIService();
                } else {
                    ZORIServiceInterface* const last = h.kept.getService();
                    h.kept.forgetReference();
                    last->releaseReference(nullptr);
                }
            });
            start.arrive_and_wait();
            while (!h.services.unpublish(kComponent)) std::this_thread::yield();
            while (!h.library->close()) std::this_thread::yield();
            releaser.join();
            ASSERT_FALSE(Host::LoadedComponent::isLoaded(QUORVEL_COMPONENT_LIBRARY));
        }
    }
}

// Once nothing the library made is held, close waits out its grace before it unmaps.
TEST(ComponentUnload, CloseWaitsOutTheUnloadGraceBeforeItUnmaps) {
    constexpr std::chrono::milliseconds kGrace{60};
    HostWithComponent h(Held::Nothing, kGrace);
    ASSERT_TRUE(h.services.unpublish(kComponent));
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(h.library->close());
    EXPECT_GE(std::chrono::steady_clock::now() - asked, kGrace);
    EXPECT_FALSE(Host::LoadedComponent::isLoaded(QUORVEL_COMPONENT_LIBRARY));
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
