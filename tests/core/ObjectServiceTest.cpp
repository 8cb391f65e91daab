// The object service's registry of managers by type name.
#include <gtest/gtest.h>

#include <vector>

#include "core/KAMObjectService.h"
#include "platform/kamcore/KAMCore.h"
#include "support/TestTies.h"

using namespace ZOR;
using namespace ZOR::Test;
using KAM::KAMObjectService;

namespace {

using ManagerRef = ZORSmartPointer<KAM::IKAMObjectManagerInterface>;

// Each test gets its own service, so no manager carries over from one test to the next. Tests
// register managers made by managerOf, look them up by pointer identity, and read the whole
// registry back through names, which keeps the service's order. The core is declared first because
// managerOf passes it to every manager it makes.
class ObjectServiceTest : public ::testing::Test {
  protected:
    ZORIService core = Host::KAMCoreService::create({}, ZORIService());
    KAMObjectService service{nullptr};

    // A manager that ends raises the given counter, so a counter local to a test must see its
    // manager leave the registry within that test: the fixture's service outlives the test body.
    ManagerRef managerOf(const ZORUString& typeName, std::atomic<int>* ended = nullptr) {
        return ManagerRef(TestManagerTie::make(core, typeName, 0, ended));
    }
    std::vector<ZORUString> names() {
        const ZORSequence<ZORUString> sequence = service.getManagerNames();
        return std::vector<ZORUString>(sequence.begin(), sequence.end());
    }
};

TEST_F(ObjectServiceTest, ManagersAreFoundByTheirExactTypeName) {
    const ManagerRef assembly = managerOf(u"Process::AssembleProcess");
    service.addManager(assembly);
    service.addManager(managerOf(u"Process::TRXRecoverProcess"));
    service.addManager(managerOf(u"Process::GenerateProcess"));

    EXPECT_EQ(service.getManager(u"Process::AssembleProcess").get(), assembly.get());
    for (const char16_t* miss :
         {u"process::assembleprocess", u"Process::AssembleProcess ", u"", u"Process::Assemble"})
        EXPECT_FALSE(service.getManager(miss));
    // Code-unit order: upper-case letters before lower-case ones.
    EXPECT_EQ(names(),
              (std::vector<ZORUString>{u"Process::AssembleProcess", u"Process::GenerateProcess",
                                       u"Process::TRXRecoverProcess"}));
}

TEST_F(ObjectServiceTest, AManagerOfTheSameTypeNameReplacesTheFirst) {
    std::atomic<int> firstEnded = 0;
    service.addManager(managerOf(u"Process::AssembleProcess", &firstEnded));
    // The caller's temporary reference is already gone here, so 0 shows that the registry holds a
    // reference of its own.
    EXPECT_EQ(firstEnded, 0);
    const ManagerRef second = managerOf(u"Process::AssembleProcess");
    service.addManager(second);
    EXPECT_EQ(names().size(), 1u);
    EXPECT_EQ(service.getManager(u"Process::AssembleProcess").get(), second.get());
    EXPECT_EQ(firstEnded, 1);  // the registry's reference was its last
}

TEST_F(ObjectServiceTest, CleanupEmptiesTheRegistryAndKeepsTheRest) {
    std::atomic<int> ended = 0;
    service.addManager(managerOf(u"Process::AssembleProcess", &ended));
    service.setObjectFactory(ZORSmartPointer<KAM::IKAMObjectFactoryInterface>(core));
    service.setServiceValue(-1);
    // The second round cleans an already empty registry: it has to succeed again and leave the
    // counter at 1.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(service.cleanup().getCode(), 0);
        EXPECT_TRUE(names().empty());
        EXPECT_FALSE(service.getManager(u"Process::AssembleProcess"));
        EXPECT_EQ(ended, 1);
    }
    // The value set before both cleanups is still there, so cleanup does not reset the service to
    // its initial state.
    EXPECT_EQ(service.getServiceValue(), -1);
}

}  // namespace
