// A host over the component's shared library, as every end-to-end test starts it: the library
// loaded by its path and entered with the host's publisher, with the core service of an
// in-memory model published under its name; afterwards everything let go and the library
// unloaded, which only succeeds when nothing the component made still lives.
#pragma once

#include <ZOR/KAM/IKAMObjectServiceInterface.h>
#include <ZOR/ZORWeakReference.h>
#include <gtest/gtest.h>

#include "platform/host/ComponentLoader.h"
#include "platform/host/ServiceHost.h"
#include "platform/host/StartHost.h"

namespace ZOR::Test {

using ObjectService = ZORSmartPointer<KAM::IKAMObjectServiceInterface>;

inline constexpr const char* kComponent = "ZOR.KAM.Quorvel";

class ComponentLibraryTest : public ::testing::Test {
  protected:
    // Declared first, so that it is unloaded after everything else has been let go.
    Host::LoadedComponent library{QUORVEL_COMPONENT_LIBRARY};
    ZORIService servicesValue = Host::ServiceHost::create();
    Host::ServiceHost& services = *Host::ServiceHost::from(servicesValue);
    Host::StartedHost host = Host::startHost();

    void SetUp() override {
        ASSERT_TRUE(Host::LoadedComponent::isLoaded(library.path()));
        services.publish(Host::KAMCoreService::kServiceName, host.core);
        ASSERT_EQ(library.init(services.publisher()), 0);
    }
    // Every test lets go of what the component gave it before this runs.
    void TearDown() override {
        EXPECT_TRUE(services.unpublish(kComponent)) << "a tracked object service still lives";
        services.clear();
        host = {};
        // Every service object the component made holds the context of its instance, and
        // that holds the host's provider: what still lives of the component keeps it.
        const ZORWeakReference provider(servicesValue);
        servicesValue = ZORIService();
        EXPECT_TRUE(provider.expired()) << "something the component made still lives";
        EXPECT_TRUE(library.close()) << "the library stayed loaded";
    }

    ObjectService start() { return ObjectService(services.instance(kComponent)); }
};

}  // namespace ZOR::Test
