// Change entries as process objects make them: stamped with the dependency manager's number
// of the moment, holding the flag for the client, handed out with the one reference the
// caller holds; and what becomes of a number that cannot be read or a creator that fails.
#include <ZOR/KAM/IKAMDependencyManagerInterface.h>
#include <ZOR/ZORWeakReference.h>

#include <new>
#include <vector>

#include "component/ComponentFixture.h"
#include "support/TestTies.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

using EntryRef = ZORSmartPointer<IKAMProcessChangeEntryInterface>;
using ObjectRef = ZORSmartPointer<IKAMObjectInterface>;

class ChangeEntryTest : public ComponentFixture {
  protected:
    ZORSmartPointer<IKAMDependencyManagerInterface> dm() const {
        return ZORSmartPointer<IKAMDependencyManagerInterface>(coreService);
    }
};

TEST_F(ChangeEntryTest, AnEntryCarriesTheNumberOfItsMomentAndTheFlagForTheClient) {
    const AssembleRef process = create(u"Wing");
    dm()->notify();
    dm()->notify();
    const ZORInt64 number = dm()->getCurrentChangeNumber();

    EntryRef first = process->createChangeEntry(true);
    const EntryRef second = process->createChangeEntry(false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getChangeNumber(), number);
    EXPECT_EQ(second->getChangeNumber(), number) << "the same moment, the same number";
    EXPECT_TRUE(first->getFlag());
    EXPECT_FALSE(second->getFlag());
    first->setFlag(false);
    EXPECT_FALSE(first->getFlag());
    EXPECT_EQ(first->getServiceName(), "ZOR.KAM.Quorvel:ProcessChangeEntry");

    dm()->notify();
    EXPECT_EQ(first->getChangeNumber(), number) << "the manager has moved on";
    EXPECT_EQ(process->createChangeEntry(true)->getChangeNumber(), number + 1);

    // The caller's reference is the only one.
    const ZORWeakReference weak(first);
    first.reset();
    EXPECT_TRUE(weak.expired());
}

// The creator's answers, through a tie that lets the test choose them.
TEST_F(ChangeEntryTest, WhatTheCreatorAnswersIsTheEntryOrTheFailure) {
    const ObjectRef object(TestObjectTie::make<AssembleProcess>(
        ZORSmartPointer<IKAMObjectManagerInterface>(managerTie), pfw.record(u"Test"), 0));
    auto* const process = objectOf<AssembleProcess>(object);
    TestObjectTie& tie = TestObjectTie::of(object);
    dm()->notify();

    std::vector<std::pair<ZORInt64, bool>> asked;
    tie.changeEntryCreator = [&](ZORInt64 number, bool flag) {
        asked.emplace_back(number, flag);
        return accessOf(managerTie)->createProcessChangeEntryTie(number, flag);
    };
    EXPECT_EQ(process->createChangeEntry(true)->getChangeNumber(), 1);
    EXPECT_EQ(asked, (std::vector<std::pair<ZORInt64, bool>>{{1, true}}));

    tie.changeEntryCreator = [](ZORInt64, bool) -> ZORIService { throw std::bad_alloc(); };
    EXPECT_THROW(process->createChangeEntry(true), std::bad_alloc) << "passed on unchanged";

    tie.changeEntryCreator = [](ZORInt64, bool) { return ZORIService(); };
    EXPECT_EQ(raisedText([&] { process->createChangeEntry(true); }),
              "OBXProcess::createChangeEntry(): The service access made no change entry");

    calls.fail("getCurrentChangeNumber", ZORResult_19_0(7, "no number now"), idOf(coreService), 1);
    asked.clear();
    tie.changeEntryCreator = [&](ZORInt64 number, bool flag) {
        asked.emplace_back(number, flag);
        return ZORIService();
    };
    EXPECT_EQ(raisedText([&] { process->createChangeEntry(false); }), "no number now");
    EXPECT_TRUE(asked.empty()) << "no tie is asked for";
}

}  // namespace
