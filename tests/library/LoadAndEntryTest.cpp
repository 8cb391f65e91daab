// The component's library from its load to its unload, as the framework's registries see it:
// every exception type it registers while it loads is removed again while it unloads, in the
// exact reverse order and with equal arguments; its entry point meets a publisher that
// refuses the registration with the refusal's code, leaving nothing made behind; and what it
// leaves in a host's sequence stays valid once it is gone.
#include <ZOR/ZORComponentEntry.h>
#include <ZOR/ZORException.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORTypeCode.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/host/ComponentLoader.h"
#include "platform/kernel/KernelHost.h"
#include "support/CreatorRemovals.h"

namespace ZOR::Test {
namespace {

constexpr const char* kFileNoAccess = "ZOR.Util.SystemUtils.FileNoAccessException";
constexpr const char* kIncompatiblePaths = "ZOR.Util.SystemUtils.IncompatiblePathsException";
constexpr const char* kDependencyManager = "ZOR.KAM.DependencyManagerException";
constexpr const char* kTypeRegistry = "ZOR.Services.TypeRegistry.TypeRegistryException";

std::vector<std::string> namesOf(const std::vector<Kernel::CreatorEvent>& events) {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.typeName);
    return names;
}

// Every unit of the library registers the two file-utility exceptions and the dependency
// manager's, in this order; the object core's unit adds the type registry's after them.
TEST(ComponentLoad, EveryRegistrationMadeAtLoadIsRemovedInExactReverseAtUnload) {
    ASSERT_FALSE(Host::LoadedComponent::isLoaded(QUORVEL_COMPONENT_LIBRARY));
    Kernel::clearCreatorEvents();
    std::vector<Kernel::CreatorEvent> atLoad;
    {
        Host::LoadedComponent library(QUORVEL_COMPONENT_LIBRARY);
        atLoad = Kernel::creatorEvents();
        EXPECT_EQ(Kernel::creatorRegistrations(kTypeRegistry), 1);

        // Whole units of three, one of them followed by the type registry's.
        ASSERT_GE(atLoad.size(), 4u);
        std::vector<std::string> expected;
        for (std::size_t at = 0; at < atLoad.size();) {
            for (const char* name : {kFileNoAccess, kIncompatiblePaths, kDependencyManager})
                expected.push_back(name);
            at += 3;
            if (at < atLoad.size() && atLoad[at].typeName == kTypeRegistry) {
                expected.push_back(kTypeRegistry);
                ++at;
            }
        }
        EXPECT_EQ(namesOf(atLoad), expected);
        // One creator per type, whichever unit registers it, and it makes that type (asked
        // while the library, which holds the creators, is still loaded).
        std::map<std::string, ZORException_19::Creator> creators;
        for (const auto& e : atLoad) {
            EXPECT_TRUE(e.registered) << e.typeName;
            const auto [kept, first] = creators.emplace(e.typeName, e.creator);
            EXPECT_EQ(kept->second, e.creator) << e.typeName;
            if (!first) continue;
            ASSERT_NE(e.creator, nullptr) << e.typeName;
            ZORException_19* const made = e.creator();
            EXPECT_TRUE(made->isHeapCreated());
            EXPECT_EQ(made->getTypeCode()->getName(), e.typeName);
            delete made;
        }
        EXPECT_EQ(creators.size(), 4u);
        ASSERT_TRUE(library.close());
    }

    // The unload: the same calls, last first, argument for argument.
    expectRegistrationsUndoneInReverse(atLoad);
}

// A load and unload of the library instrumented for address checks takes some 17 ms, ten times
// the plain build's; it is loaded fewer times there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLoads = 200;
#else
constexpr int kLoads = 1000;
#endif

// Loading and unloading the library again and again leaves the exception registry holding what
// one load and unload left: the log keeps the latest of them, whole, and forgets the rest.
TEST(ComponentLoad, RepeatedLoadsAndUnloadsLeaveTheRegistryHoldingWhatOneLeft) {
    std::vector<Kernel::CreatorEvent> atLoad;
    const auto loadAndUnload = [&] {
        Host::LoadedComponent library(QUORVEL_COMPONENT_LIBRARY, std::chrono::milliseconds(0));
        atLoad = Kernel::creatorEvents();
        ASSERT_TRUE(library.close());
    };
    loadAndUnload();
    const Kernel::CreatorRegistryHeld once = Kernel::creatorRegistryHeld();
    EXPECT_EQ(once.events, 2 * atLoad.size());
    EXPECT_EQ(once.standing, 0u);
    for (int cycle = 0; cycle < kLoads && !testing::Test::HasFatalFailure(); ++cycle)
        loadAndUnload();
    const Kernel::CreatorRegistryHeld after = Kernel::creatorRegistryHeld();
    EXPECT_EQ(after.events, once.events);
    EXPECT_EQ(after.standing, once.standing);
    EXPECT_EQ(after.bytes, once.bytes);
    expectRegistrationsUndoneInReverse(atLoad);
}

// A publisher that refuses every registration with a result of its own and keeps nothing.
class RefusingPublisher final : public ZORIServicePublisherInterface {
  public:
    void addReference() override { ++m_count; }
    void releaseReference(void** released) override {
        --m_count;
        *released = nullptr;
    }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        if (iid != InterfaceIdentity<ZORIServicePublisherInterface>::uuid) return 1;
        *out = static_cast<ZORIServicePublisherInterface*>(this);
        return 0;
    }
    std::string getServiceName() override { return "ZOR.Test:RefusingPublisher"; }
    ZORInt64 getInstanceID() override { return reinterpret_cast<ZORInt64>(this); }

    ZORResult_19_0 registerFactory(
        const std::string& name, bool, const std::string&, const std::string&, const std::string&,
        const ZORSmartPointer<ZORIServiceFactoryInterface>& factory) override {
        names.push_back(name);
        // The factory is still being made: only the kernel's own part of it answers yet.
        factoriesHanded += factory ? 1 : 0;
        return ZORResult_19_0(4711, "no room for another component");
    }

    int count() const { return m_count; }
    std::vector<std::string> names;
    int factoriesHanded = 0;

  private:
    std::atomic<int> m_count{0};
};

TEST(ComponentEntry, InitWithAPublisherThatRefusesAnswersTheRefusalsCodeAndKeepsNothing) {
    RefusingPublisher refusing;
    {
        Host::LoadedComponent library(QUORVEL_COMPONENT_LIBRARY);
        const ZORSmartPointer<ZORIServicePublisherInterface> publisher(
            ZORIService(static_cast<ZORIServicePublisherInterface*>(&refusing)));
        int code = 0;
        EXPECT_NO_THROW(code = library.init(publisher));
        EXPECT_EQ(code, 4711);
        EXPECT_EQ(refusing.names, std::vector<std::string>{"ZOR.KAM.Quorvel"});
        EXPECT_EQ(refusing.factoriesHanded, 1);

        // Nothing to register with: a code again, nothing raised.
        EXPECT_NO_THROW(code = library.init({}));
        EXPECT_NE(code, 0);
        EXPECT_TRUE(library.close()) << "the refused factory kept the library";
    }
    EXPECT_EQ(refusing.count(), 0);
}

// A shared table that the component empties without memory for fresh storage is left with
// the empty block of a moved-from sequence: one that outlives the library, as the host's
// table does here.
TEST(ComponentEntry, ATableEmptiedWithoutMemoryStaysValidAfterTheLibraryIsGone) {
    ZORSequence<std::string> table;
    table.append("ZOR.KAM.Other:1");
    const ZORSequence<std::string> shared = table;
    {
        Host::LoadedComponent library(QUORVEL_COMPONENT_LIBRARY);
        Kernel::refuseBlockAllocations(1);
        library.serviceVersionTable(table);
        Kernel::refuseBlockAllocations(0);
        EXPECT_EQ(table.length(), 0u);
        ASSERT_TRUE(library.close());
    }
    EXPECT_EQ(table.length(), 0u);
    table.append("ZOR.KAM.Other:2");
    EXPECT_EQ(table.length(), 1u);
    EXPECT_EQ(shared.length(), 1u);
    EXPECT_EQ(shared.at(0), "ZOR.KAM.Other:1");
}

}  // namespace
}  // namespace ZOR::Test
