// Exception-type registration at load and removal at unload, seen through a module that
// is really loaded with dlopen and unloaded with dlclose.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "KernelHost.h"
#include "support/CreatorRemovals.h"

using namespace ZOR;

namespace {

constexpr const char* kFileNoAccess = "ZOR.Util.SystemUtils.FileNoAccessException";
constexpr const char* kIncompatiblePaths = "ZOR.Util.SystemUtils.IncompatiblePathsException";
constexpr const char* kDependencyManager = "ZOR.KAM.DependencyManagerException";
constexpr const char* kTypeRegistry = "ZOR.Services.TypeRegistry.TypeRegistryException";

// The module's units in link order: A, the KAMObject counterpart, B.
const std::vector<std::string> kLoadOrder = {
    kFileNoAccess, kIncompatiblePaths, kDependencyManager,                 // A
    kFileNoAccess, kIncompatiblePaths, kDependencyManager, kTypeRegistry,  // KAMObject
    kFileNoAccess, kIncompatiblePaths, kDependencyManager,                 // B
};

bool loaded() {
    // RTLD_NOLOAD does not load the module; it returns a handle only if the module is already
    // there. That handle counts as one more reference, so it is closed at once, or this check
    // would itself keep the module loaded.
    void* h = dlopen(QUORVEL_TEST_MODULE, RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

class Registration : public testing::Test {
  protected:
    // A module left over from an earlier test would not run its registrations again at load. The
    // event log is cleared so that it holds only the events of this test.
    void SetUp() override {
        ASSERT_FALSE(loaded());
        Kernel::clearCreatorEvents();
    }
    void TearDown() override {
        // Refusals are switched off before the module is closed, so that a test that ended early
        // still leaves through normal removals and does not affect the next one.
        Kernel::refuseCreatorRegistry(false, false);
        if (handle) dlclose(handle);
        EXPECT_FALSE(loaded());
    }
    void load() {
        // Static initialization runs inside dlopen, so the registrations are complete when it
        // returns. A failed ASSERT here ends only this helper, and the test body goes on.
        handle = dlopen(QUORVEL_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
    }
    void unload() {
        // The handle is set to null before the result is checked, so TearDown does not close the
        // module a second time, even if the check fails.
        ASSERT_EQ(dlclose(std::exchange(handle, nullptr)), 0);
        // Nothing pins the module: its teardown has run.
        EXPECT_FALSE(loaded());
    }
    void* handle = nullptr;
};

TEST_F(Registration, LoadRegistersInUnitOrderAndUnloadRemovesInExactReverse) {
    load();
    const std::vector<Kernel::CreatorEvent> atLoad = Kernel::creatorEvents();
    // Ten events: 3 from A, 4 from the KAMObject counterpart and 3 from B. The loop indexes both
    // lists, so the sizes have to agree first.
    ASSERT_EQ(atLoad.size(), kLoadOrder.size());
    for (std::size_t i = 0; i < atLoad.size(); ++i) {
        EXPECT_TRUE(atLoad[i].registered) << i;
        EXPECT_EQ(atLoad[i].typeName, kLoadOrder[i]) << i;
    }
    for (const auto& e : atLoad) {
        // One creator per type in the module, whichever unit registers it.
        for (const auto& f : atLoad)
            EXPECT_TRUE(e.typeName != f.typeName || e.creator == f.creator) << e.typeName;
        // The creators are code of the module, so they are called, and what they make is deleted,
        // while it is still loaded. The caller owns the exception.
        ZORException_19* made = e.creator();
        EXPECT_TRUE(made->isHeapCreated());
        EXPECT_EQ(made->getTypeCode()->getName(), e.typeName);
        delete made;
    }
    // One registration from each of the three units; the type registry exception comes from one
    // unit only.
    EXPECT_EQ(Kernel::creatorRegistrations(kFileNoAccess), 3);
    EXPECT_EQ(Kernel::creatorRegistrations(kTypeRegistry), 1);

    unload();
    ZOR::Test::expectRegistrationsUndoneInReverse(atLoad);
}

TEST_F(Registration, UnloadReleasesTheModulesCachedTypeCodes) {
    const std::vector<ZORTypeCode_19_0> probes = {
        getCachedTypeCode_19_0(std::string("ZOR.Util.Units.FloatValue"), false),
        getCachedTypeCode_19_0(std::string("ZOR.Util.Units.FloatValueSequence"), false),
        getCachedTypeCode_19_0(std::string("ZOR.PersistenceFW.CAEData.IPersistentObject"), false)};
    // The counts include the references held by the probes and by other holders, so the test
    // compares with these values and not with fixed numbers. The probes also keep the type codes
    // alive, so they can be read after the unload.
    std::vector<int> baseline;
    for (const auto& p : probes) baseline.push_back(Kernel::referenceCount(p));

    load();
    // Looked up by name after the load, since the address is valid only while the module stays
    // loaded.
    auto fill = reinterpret_cast<int (*)()>(dlsym(handle, "quorvelTestModuleFillTypeCodes"));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill(), 3);
    EXPECT_EQ(fill(), 3);  // filled once: the second call adds no cache reference
    for (std::size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(Kernel::referenceCount(probes[i]), baseline[i] + 1) << i;

    unload();
    // Back to the baseline: the one reference per type code that the module's cache took has been
    // given back by its teardown.
    for (std::size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(Kernel::referenceCount(probes[i]), baseline[i]) << i;
}

TEST_F(Registration, ARefusingRegistryNeitherStopsTheLoadNorTheUnload) {
    // The first argument refuses registrations, the second removals.
    Kernel::refuseCreatorRegistry(true, false);
    // Capturing starts before the load, because the messages are written while dlopen runs.
    testing::internal::CaptureStderr();
    load();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("registration of ZOR.KAM.DependencyManagerException"), std::string::npos);
    // Removal is allowed again before the unload, so an attempt to remove something that was never
    // registered would show up in the event list.
    Kernel::refuseCreatorRegistry(false, false);
    unload();
    // Nothing was registered, so nothing is removed.
    EXPECT_TRUE(Kernel::creatorEvents().empty());

    load();
    // Now the registrations succeed and only the removals are refused. The unload must still
    // complete, which unload() checks itself, with the failure reported on stderr.
    Kernel::refuseCreatorRegistry(false, true);
    testing::internal::CaptureStderr();
    unload();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("removal of"), std::string::npos);
}

}  // namespace
