// The component's service access: lookups with a property text carry the component's service
// table, the lookup without one carries no property at all, and both service-access tables
// of a tie (the component's and the kernel's) answer alike.
#include "component/ComponentFixture.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

TEST(ServiceTableProperty, IsAppendedToATextAndStandsInForAnEmptyOne) {
    const struct {
        std::string given;
        std::string sent;
    } cases[] = {
        {"", "#=ZOR_KAM_Quorvel_7_0_ServiceTable"},
        {"a=b", "a=b,serviceTable=ZOR_KAM_Quorvel_7_0_ServiceTable"},
        {"a=b,c=d", "a=b,c=d,serviceTable=ZOR_KAM_Quorvel_7_0_ServiceTable"},
        {" ", " ,serviceTable=ZOR_KAM_Quorvel_7_0_ServiceTable"},
    };
    for (const auto& c : cases) EXPECT_EQ(withServiceTable(c.given), c.sent) << c.given;
}

class ServiceAccessTest : public ComponentFixture {};

TEST_F(ServiceAccessTest, LookupsReachTheFrameworkWithTheServiceTableAddedToTheirProperties) {
    ZORIQuorvelServiceAccess* const access = accessOf(managerTie);
    ZORResult_19_0 result(99);
    EXPECT_EQ(access->getService("ZOR.KAM.KAMCore", "").getService(), coreService.getService());
    EXPECT_EQ(access->getService("ZOR.KAM.KAMCore", "a=b", result).getService(),
              coreService.getService());
    EXPECT_TRUE(result.isOk());
    EXPECT_EQ(access->getService("ZOR.KAM.KAMCore", result).getService(), coreService.getService());
    EXPECT_TRUE(access->getService("ZOR.Nobody", "", result).isEmpty());
    EXPECT_EQ(result.getCode(), Kernel::kServiceNotFound) << "the framework's answer, passed on";

    const auto lookups = services.lookups();
    ASSERT_EQ(lookups.size(), 4u);
    EXPECT_TRUE(lookups[0].withProperties);
    EXPECT_EQ(lookups[0].properties, "#=ZOR_KAM_Quorvel_7_0_ServiceTable");
    EXPECT_EQ(lookups[1].properties, "a=b,serviceTable=ZOR_KAM_Quorvel_7_0_ServiceTable");
    EXPECT_FALSE(lookups[2].withProperties) << "the lookup without properties adds none";
    EXPECT_EQ(lookups[3].name, "ZOR.Nobody");
}

TEST_F(ServiceAccessTest, TheKernelsTableOfATieAnswersAsTheComponentsDoes) {
    ZORIQuorvelServiceAccess* const component = accessOf(managerTie);
    // The kernel's table is the view a tie hands out as its own service value.
    const ZORIService self = component->getZORIService();
    auto* const kernel = static_cast<ZORIServiceAccess*>(self.getService());
    EXPECT_NE(static_cast<void*>(kernel), static_cast<void*>(component));

    kernel->getService("ZOR.KAM.KAMCore", "");
    EXPECT_EQ(services.lookups().back().properties, "#=ZOR_KAM_Quorvel_7_0_ServiceTable");
    EXPECT_EQ(kernel->getFactoryAccess(), component->getFactoryAccess());
    EXPECT_EQ(kernel->getImplementation(), component->getImplementation());
    EXPECT_EQ(kernel->compareReferenceCount(0), component->compareReferenceCount(0));
    EXPECT_EQ(kernel->getInstanceID(), component->getInstanceID());

    const ZORIService made = kernel->getZORIService();
    EXPECT_EQ(component->compareReferenceCount(0), 4) << "managerTie, manager, self and made";
}

// The change-entry creator makes a new tie with the calling tie's factory access, handed out
// holding the one reference the value counts, over an entry with the number and the flag.
TEST_F(ServiceAccessTest, TheChangeEntryCreatorMakesAProcessChangeEntryTie) {
    ZORIService made = accessOf(managerTie)->createProcessChangeEntryTie(-5, true);
    ZORIQuorvelServiceAccess* const tie = accessOf(made);
    EXPECT_EQ(tie->compareReferenceCount(0), 1);
    EXPECT_EQ(tie->getFactoryAccess(), accessOf(managerTie)->getFactoryAccess());
    EXPECT_EQ(tie->getServiceName(), "ZOR.KAM.Quorvel:ProcessChangeEntry");
    auto* entry = static_cast<ProcessChangeEntry*>(tie->getImplementation());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getChangeNumber(), -5);
    EXPECT_TRUE(entry->getFlag());

    const ZORWeakReference weak(made);
    made = ZORIService();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(accessOf(managerTie)->createProcessChangeEntryTie(0, false).isEmpty());
}

}  // namespace
