// A dynamic object's names: its name and unique name, renaming, and the display paths, the
// absolute one and the one relative to an instance.
#include <sstream>

#include "ObjectCoreFixture.h"
#include "core/Hex.h"

using namespace ZOR;
using namespace ZOR::Test;

namespace {

constexpr const char16_t* kType = u"Process::TestProcess";

class DynamicObjectNameTest : public ObjectCoreTest {
  protected:
    // The object over a record made straight in the framework.
    ObjectRef over(const KAM::DynamicRecord& record) {
        return ObjectRef(TestObjectTie::make(manager, record, 1));
    }
    KAM::DynamicRecord folder(const ZORUString& name, const ZORUString& className,
                              const KAM::Container& in = {}) {
        return pfw.record(name, className, true, in);
    }
};

TEST_F(DynamicObjectNameTest, HexDigitsAreLowerCaseWithoutLeadingZeros) {
    const std::pair<ZORUInt64, const char*> cases[] = {
        {0, "0"}, {255, "ff"}, {4096, "1000"}, {0xFFFFFFFFFFFFFFFFULL, "ffffffffffffffff"}};
    for (const auto& [value, digits] : cases) EXPECT_EQ(KAM::hexDigits(value), digits);
}

TEST_F(DynamicObjectNameTest, TheUniqueNameJoinsNameAndGuidHalves) {
    start(with([&](Host::CoreSettings& s) { s.automaticNaming = false; }));
    for (const char16_t* name : {u"Bracket", u""}) {
        const ObjectRef object = create(name);
        const ZORUUID guid = object->getGUID();
        std::ostringstream expected;
        expected << utf8(name) << "_" << std::hex << guid.hi << "_" << guid.lo;
        EXPECT_EQ(utf8(object->getUniqueName()), expected.str());
    }
}

TEST_F(DynamicObjectNameTest, RenamingGoesToTheRecordAndAFailureRaisesItsText) {
    start();
    const ObjectRef object = create(u"Old");
    object->setName(u"New");
    EXPECT_EQ(object->getName(), ZORUString(u"New"));
    calls.fail("setName", ZORResult_19_0(5, "no renaming"), idOf(object->getPFWObject()));
    EXPECT_EQ(raisedText([&] { object->setName(u"Other"); }), "no renaming");
    calls.fail("getName", ZORResult_19_0(5, "unreadable"), idOf(object->getPFWObject()));
    EXPECT_EQ(object->getName(), ZORUString());

    object->setTimeStamp(77);
    EXPECT_EQ(object->getTimeStamp(), 77u);
    calls.fail("setTimeStamp", ZORResult_19_0(5, "no stamp"), idOf(object->getPFWObject()));
    EXPECT_EQ(raisedText([&] { object->setTimeStamp(78); }), "no stamp");
}

// Type texts are the last dotted part of each record's type; the model's root is
// "Model:<model name>".
TEST_F(DynamicObjectNameTest, TheDisplayPathRunsFromTheTopDownAndSkipsTheRootAssembly) {
    start(with([&](Host::CoreSettings& s) { s.automaticNaming = false; }));
    EXPECT_EQ(create(u"")->getDisplayName(), ZORUString(u"//"));
    EXPECT_EQ(create(u"A")->getDisplayName(), ZORUString(u"//Model:Model/TestProcess:A"));

    const KAM::DynamicRecord rootAssembly = folder(u"Root Assembly", u"Part::Assembly");
    const KAM::DynamicRecord sub = folder(u"Sub", u"Part::Group", rootAssembly);
    EXPECT_EQ(over(pfw.record(u"B", kType, false, rootAssembly))->getDisplayName(),
              ZORUString(u"//Model:Model/TestProcess:B"));
    EXPECT_EQ(over(pfw.record(u"C", kType, false, sub))->getDisplayName(),
              ZORUString(u"//Model:Model/Group:Sub/TestProcess:C"));
    // The name is compared exactly.
    const KAM::DynamicRecord near = folder(u"root assembly", u"Part::Assembly");
    EXPECT_EQ(over(pfw.record(u"D", kType, false, near))->getDisplayName(),
              ZORUString(u"//Model:Model/Assembly:root assembly/TestProcess:D"));
}

TEST_F(DynamicObjectNameTest, AModelNamedRootAssemblyLeavesTheObjectsOwnSegment) {
    start({}, kType, 0, {u"Root Assembly", {}, {}});
    EXPECT_EQ(create(u"A")->getDisplayName(), ZORUString(u"//TestProcess:A"));
}

TEST_F(DynamicObjectNameTest, AParentAppendageStandsForItsOwner) {
    start();
    const KAM::DynamicRecord owner = folder(u"Owner", u"Part::Owner");
    const KAM::DynamicRecord holder = folder(u"Holder", u"Part::Holder");
    ASSERT_TRUE(owner->addAppendage(holder).isOk());
    EXPECT_EQ(over(pfw.record(u"A", kType, false, holder))->getDisplayName(),
              ZORUString(u"//Model:Model/Owner:Owner/TestProcess:A"));
}

// The walk ends, keeping what it has, when a parent cannot be read, has no owner or no
// readable name, and when the chain comes back to a record it passed.
TEST_F(DynamicObjectNameTest, TheWalkEndsWhereTheChainCannotBeFollowed) {
    start();
    const KAM::DynamicRecord group = folder(u"G", u"Part::Group");
    const ObjectRef object = over(pfw.record(u"A", kType, false, group));
    const ZORUString full(u"//Model:Model/Group:G/TestProcess:A");
    EXPECT_EQ(object->getDisplayName(), full);
    const struct {
        const char* operation;
        ZORInt64 on;
        const char16_t* path;
    } cases[] = {
        {"getParent", idOf(object->getPFWObject()), u"//TestProcess:A"},
        {"getOwnerObject", idOf(group), u"//TestProcess:A"},
        {"getName", idOf(group), u"//TestProcess:A"},
        {"getParent", idOf(group), u"//Group:G/TestProcess:A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        calls.fail(c.operation, ZORResult_19_0(5, "refused"), c.on);
        EXPECT_EQ(object->getDisplayName(), ZORUString(c.path));
        calls.clearFailures();
    }

    // The parent is an appendage of the object's own record: its owner is where the walk
    // started.
    const KAM::DynamicRecord looped = folder(u"L", u"Part::Group");
    const ObjectRef inner = over(pfw.record(u"X", kType, true, looped));
    ASSERT_TRUE(recordOf(inner)->addAppendage(looped).isOk());
    EXPECT_EQ(inner->getDisplayName(), ZORUString(u"//TestProcess:X"));
}

// The scene below the root holds a group with one object and an object of its own; the
// instance I (in the root) shows the scene; J is an object over another instance.
class RelativeNameTest : public DynamicObjectNameTest {
  protected:
    void SetUp() override {
        start();
        scene = folder(u"Scene", u"Part::Scene");
        group = folder(u"Group", u"Part::Group", scene);
        const KAM::DynamicRecord instanceRecord = folder(u"I", u"Part::Instance");
        ASSERT_TRUE(Pfw::makeInstance(instanceRecord, scene).isOk());
        instance = over(instanceRecord);
        const KAM::DynamicRecord otherRecord = folder(u"J", u"Part::Instance");
        ASSERT_TRUE(Pfw::makeInstance(otherRecord, group).isOk());
        other = over(otherRecord);
    }
    static ZORSmartPointer<KAM::IKAMInstanceInterface> asInstance(const ObjectRef& object) {
        return ZORSmartPointer<KAM::IKAMInstanceInterface>(object);
    }

    KAM::DynamicRecord scene, group;
    ObjectRef instance, other;
};

TEST_F(RelativeNameTest, ThePathRunsFromTheInstanceToTheObject) {
    EXPECT_EQ(instance->getDisplayName(), ZORUString(u"//Model:Model/Instance:I"));
    EXPECT_EQ(
        over(pfw.record(u"A", kType, false, group))->getDisplayNameRelativeTo(asInstance(instance)),
        ZORUString(u"//Model:Model/Instance:I/Group:Group/TestProcess:A"));
    EXPECT_EQ(
        over(pfw.record(u"B", kType, false, scene))->getDisplayNameRelativeTo(asInstance(instance)),
        ZORUString(u"//Model:Model/Instance:I/TestProcess:B"));
    EXPECT_EQ(create(u"C")->getDisplayNameRelativeTo({}), ZORUString());
}

TEST_F(RelativeNameTest, AnObjectOutsideTheInstancedPartDoesNotRelate) {
    const ObjectRef outside = create(u"C");
    calls.clearCalls();
    EXPECT_EQ(raisedText([&] { outside->getDisplayNameRelativeTo(asInstance(instance)); }),
              "Given argument does not relate to the current object.");
    // The model's record was reached and its parent read before the error.
    const auto ops = calls.operations(idOf(pfw.root));
    EXPECT_NE(std::find(ops.begin(), ops.end(), "getParent"), ops.end());
}

TEST_F(RelativeNameTest, AnInstanceIsNamedRelativeToItselfOnly) {
    EXPECT_EQ(other->getDisplayNameRelativeTo(asInstance(other)), other->getDisplayName());
    EXPECT_EQ(raisedText([&] { other->getDisplayNameRelativeTo(asInstance(instance)); }),
              "This object and the argument are two different display instances. A meaningful "
              "name cannot be generated.");
}

}  // namespace
