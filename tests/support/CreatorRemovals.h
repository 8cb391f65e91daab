// What a module's unload must have done to the framework's exception registry: undone every
// registration of its load, last first, argument for argument, and left none of the
// component's four exception types registered.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/KernelHost.h"

namespace ZOR::Test {

inline void expectRegistrationsUndoneInReverse(const std::vector<Kernel::CreatorEvent>& atLoad) {
    const std::vector<Kernel::CreatorEvent> all = Kernel::creatorEvents();
    ASSERT_EQ(all.size(), 2 * atLoad.size());
    for (std::size_t i = 0; i < atLoad.size(); ++i) {
        const Kernel::CreatorEvent& removal = all[atLoad.size() + i];
        const Kernel::CreatorEvent& registration = atLoad[atLoad.size() - 1 - i];
        EXPECT_FALSE(removal.registered) << i;
        EXPECT_EQ(removal.typeName, registration.typeName) << i;
        EXPECT_EQ(removal.creator, registration.creator) << i;
    }
    for (const char* name :
         {"ZOR.Util.SystemUtils.FileNoAccessException",
          "ZOR.Util.SystemUtils.IncompatiblePathsException", "ZOR.KAM.DependencyManagerException",
          "ZOR.Services.TypeRegistry.TypeRegistryException"})
        EXPECT_EQ(Kernel::creatorRegistrations(name), 0) << name;
}

}  // namespace ZOR::Test
