// The object manager: creating records (naming, creation form, state, time stamp), opening
// and wrapping them, finding the live object of a record, and the trace lines of all three.
#include <ZOR/KAM/IKAMCoreAccessorInterface.h>

#include <iostream>
#include <vector>

#include "ObjectCoreFixture.h"
#include "support/CoreWeakService.h"
#include "support/FakePersistentObject.h"

using namespace ZOR;
using namespace ZOR::Test;
using KAM::KAMObjectManager;

namespace {

// The expected messages below are built from this text, so it has to equal the type that start()
// gives the manager when it is called without one. Records made with it as their class can be
// opened and wrapped by that manager.
constexpr const char* kType = "Process::TestProcess";

class ObjectManagerTest : public ObjectCoreTest {};

// A name that is given is kept whatever the settings. An empty name depends on both: with naming
// off it stays empty, with naming on a key other than 0 leads to a generated name, and key 0 is
// refused.
TEST_F(ObjectManagerTest, AnEmptyNameIsKeptGeneratedOrRefusedBySwitchAndNamingKey) {
    enum Outcome { Kept, Generated, Refused };
    struct Case {
        bool automaticNaming;
        ZORUInt32 namingKey;
        const char16_t* name;
        Outcome outcome;
    };
    const Case cases[] = {
        {false, 19, u"", Kept},  {false, 0, u"", Kept},    {true, 19, u"", Generated},
        {true, 0, u"", Refused}, {true, 19, u"P1", Kept},  {true, 0, u"P1", Kept},
        {false, 0, u"P1", Kept}, {false, 19, u"P1", Kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "naming " << c.automaticNaming << " key " << c.namingKey
                                        << " name '" << utf8(c.name) << "'");
        // The switch and the key are handed over at the start, so each row starts afresh. The
        // calls are cleared afterwards, so that the search for "generateName" sees those of the
        // creation alone.
        start(with([&](Host::CoreSettings& s) { s.automaticNaming = c.automaticNaming; }),
              u"Process::TestProcess", c.namingKey);
        calls.clearCalls();
        if (c.outcome == Refused) {
            EXPECT_EQ(raisedText([&] { create(c.name); }),
                      "Process::TestProcess::createDPO - Object name cannot be empty");
            // A refused row ends here, because the creation below would raise again, this time
            // outside raisedText.
            continue;
        }
        const ObjectRef object = create(c.name);
        const auto ops = calls.operations();
        // The recorded call tells a generated name from a kept one. The text itself is up to the
        // name manager, so a generated name is checked only for not being empty.
        const bool generated = std::find(ops.begin(), ops.end(), "generateName") != ops.end();
        EXPECT_EQ(generated, c.outcome == Generated);
        if (c.outcome == Kept)
            EXPECT_EQ(object->getName(), ZORUString(c.name));
        else
            EXPECT_FALSE(object->getName().isEmpty());
    }
}

// The text in front of "::createDPO" follows the type given to start(); a type other than kType
// shows that it is not fixed.
TEST_F(ObjectManagerTest, TheRefusalNamesTheManagersType) {
    start({}, u"Process::FrequencyResponseProcess", 0);
    EXPECT_EQ(raisedText([&] { create(u""); }),
              "Process::FrequencyResponseProcess::createDPO - Object name cannot be empty");
}

// The core holds no object for a model it was not made over: no name manager to ask.
TEST_F(ObjectManagerTest, AnEmptyNameInAModelWithoutANameManagerIsRefused) {
    // Key 19 gets the creation past the refusal for key 0, so the empty name goes on to the search
    // for a name manager, which fails for the root of the other model and has its own message.
    start({}, u"Process::TestProcess", 19);
    const PfwModel elsewhere({u"Other", u"/models/m2", u"m2.model"});
    EXPECT_EQ(raisedText([&] { manager->createObject(u"", elsewhere.root); }),
              "Process::TestProcess::createDPO - The model has no name manager to name the "
              "object.");
}

// One leading "OnDPO:" or "Exclude:" is taken off, with its case compared, and of the two
// "Exclude:" sets the flag. Empty pieces are dropped and blanks kept: ",a,,b," gives "a" and "b",
// while " a , b" gives " a " and " b". "OnDPO:Exclude:a" loses just its first prefix and leaves
// the piece "Exclude:a" with the flag off.
TEST_F(ObjectManagerTest, ParseDPOOptionsSplitsAtEveryCommaAndKeepsThePieces) {
    struct Case {
        const char16_t* options;
        bool exclusion;
        std::vector<ZORUString> list;
    };
    const Case cases[] = {
        {u"", false, {}},
        {u"OnDPO:", false, {}},
        {u"Exclude:", true, {}},
        {u"a,b", false, {u"a", u"b"}},
        {u"OnDPO:a,b", false, {u"a", u"b"}},
        {u"Exclude:Simulation.Model", true, {u"Simulation.Model"}},
        {u",a,,b,", false, {u"a", u"b"}},
        {u"Exclude:,,", true, {}},
        {u" a , b", false, {u" a ", u" b"}},
        {u"onDPO:a", false, {u"onDPO:a"}},
        {u"OnDPO:Exclude:a", false, {u"Exclude:a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.options));
        // The flag starts as the opposite of the expected value and the list with an entry in it,
        // so the parser has to write the flag in either case and empty the list before filling it.
        bool exclusion = !c.exclusion;
        ZORSequence<ZORUString> list;
        list.append(u"left over");
        KAMObjectManager::parseDPOOptions(c.options, exclusion, list);
        EXPECT_EQ(exclusion, c.exclusion);
        EXPECT_EQ(std::vector<ZORUString>(list.begin(), list.end()), c.list);
    }
}

// The extended creation makes a record that is itself a container.
TEST_F(ObjectManagerTest, TheOptionsChooseTheCreationFormByTheParentsType) {
    struct Case {
        bool useOptions;
        const char16_t* options;
        bool extended;
    };
    // The parent is the model's root, which the rows name as Simulation.Model. With options in
    // use, an empty list gives the extended form under either prefix. Otherwise a plain or
    // "OnDPO:" list must contain the parent's type and an "Exclude:" list must not:
    // "Exclude:Other" is extended, "OnDPO:Other" is not. Case counts, so "simulation.model" does
    // not match.
    const Case cases[] = {
        {false, u"", false},
        {false, u"OnDPO:Simulation.Model", false},
        {true, u"", true},
        {true, u"OnDPO:", true},
        {true, u"Exclude:", true},
        {true, u"Exclude:Simulation.Model", false},
        {true, u"Exclude:Other,Simulation.Model", false},
        {true, u"Exclude:Other", true},
        {true, u"OnDPO:Simulation.Model", true},
        {true, u"Simulation.Model", true},
        {true, u"OnDPO:Other", false},
        {true, u"simulation.model", false},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.useOptions << " " << utf8(c.options));
        const KAM::DynamicRecord record =
            managerImpl->createDPO(u"R", pfw.root, 0, c.useOptions, c.options, {});
        // Starting from the opposite of the expected answer makes a call that leaves the variable
        // untouched fail the comparison.
        bool container = !c.extended;
        ASSERT_TRUE(record->isContainer(container).isOk());
        EXPECT_EQ(container, c.extended);
    }
}

// Either creation form answered as done without a record: refused before the record is used.
TEST_F(ObjectManagerTest, ACreationThatMakesNoRecordRaises) {
    start();
    const struct {
        const char* operation;
        bool useOptions;
    } cases[] = {{"createDynamicPersistentObject", false},
                 {"createDynamicPersistentObjectEx", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // Empty options, when in use, select the extended form, so each row reaches the operation
        // it names. That one call reports success without running, so its result cannot reveal
        // that there is no record; the creation has to look at the record itself.
        calls.succeedWithoutRunning(c.operation, HostCallRecorder::kAnyService, 1);
        EXPECT_EQ(
            raisedText([&] { managerImpl->createDPO(u"R", pfw.root, 0, c.useOptions, {}, {}); }),
            "KAMObjectManager::createDPO(): The persistence framework made no record.");
    }
}

// An empty type argument falls back on the manager's own type. The class name is stored as given,
// and in the type name each "::" becomes a dot, so "Part::Bolt::Head" turns into "Part.Bolt.Head".
TEST_F(ObjectManagerTest, ANewRecordCarriesTheTypeAndStartsUpToDate) {
    start();
    const struct {
        const char16_t* typeArgument;
        const char16_t* className;
        const char16_t* typeName;
    } cases[] = {
        {u"", u"Process::TestProcess", u"Process.TestProcess"},
        {u"Part::Bolt::Head", u"Part::Bolt::Head", u"Part.Bolt.Head"},
    };
    for (const auto& c : cases) {
        const KAM::DynamicRecord record =
            managerImpl->createDPO(u"R", pfw.root, 0, false, {}, c.typeArgument);
        ZORUString className, typeName;
        ASSERT_TRUE(record->getClassName(className).isOk());
        ASSERT_TRUE(record->getTypeName(typeName).isOk());
        EXPECT_EQ(className, ZORUString(c.className));
        EXPECT_EQ(typeName, ZORUString(c.typeName));
        bool flags[4] = {};
        for (ZORUInt16 i = 0; i < 4; ++i) record->getFlag(i, flags[i]);
        EXPECT_TRUE(flags[0]);
        EXPECT_FALSE(flags[1] || flags[2] || flags[3]);
    }
}

TEST_F(ObjectManagerTest, AWorkingSetRecordOfANamedClassGetsItsTimeStamp) {
    start(with([&](Host::CoreSettings& s) { s.timeStampOnCreate.insert(u"Process::Stamped"); }));
    ZORUInt64 stamp = 1;
    managerImpl->createDPO(u"R", pfw.root, 0, false, {}, u"Process::Stamped")->getTimeStamp(stamp);
    EXPECT_NE(stamp, 0u);
    // The variable still holds the first record's stamp, which is not 0, so the 0 expected next
    // has to come from this record, whose class is not in the set.
    managerImpl->createDPO(u"R", pfw.root, 0, false, {}, {})->getTimeStamp(stamp);
    EXPECT_EQ(stamp, 0u);
}

TEST_F(ObjectManagerTest, ArgumentsThatAreNoRecordOfTheRightKindRaise) {
    start();
    const ObjectRef object = create(u"Plain");  // its record holds no records
    const ZORIService foreign = WeakTestService::make();
    FakePersistentObject plainRecord;  // a record without the dynamic view
    const std::string type(kType);
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    // The rows cover three checks: the argument must be an object or a record, a parent must be a
    // container, and a record to wrap must have the dynamic view. An object and its record fail
    // the container check with the same message. An empty reference is refused as a parent,
    // whereas wrapping one gives an empty result.
    const Case cases[] = {
        {"create under a foreign service", [&] { manager->createObject(u"X", foreign); },
         type + "::createDPO - Interface provided must inherit from either IKAMObject or "
                "IPersistentObject."},
        {"create under an empty reference", [&] { manager->createObject(u"X", ZORIService()); },
         type + "::createDPO - Interface provided must inherit from either IKAMObject or "
                "IPersistentObject."},
        {"create under a record that is no container",
         [&] { manager->createObject(u"X", object->getPFWObject()); },
         type + "::createDPO - Interface must inherit from IContainer."},
        {"create under an object that is no container",
         [&] { manager->createObject(u"X", object); },
         type + "::createDPO - Interface must inherit from IContainer."},
        {"open in an object that is no container", [&] { manager->openObject(u"X", object); },
         type + "::openDPO - Interface must inherit from IContainer."},
        {"wrap a foreign service", [&] { manager->wrapObject(foreign); },
         type + "::wrapDPO - Interface provided must inherit from either IKAMObject or "
                "IPersistentObject."},
        {"wrap a record that is not dynamic",
         [&] { manager->wrapObject(ZORIService(&plainRecord)); },
         type + "::wrapDPO - Interface must inherit from IDynamicPersistentObject."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(raisedText(c.call), c.message);
    }
    // The record lives on the stack, so a reference kept after the raise would outlive it. The
    // count of 0 shows that the refused wrap let go of what it took.
    EXPECT_EQ(plainRecord.count(), 0);
}

// The object-list factory is the core service itself, seen through that view.
TEST_F(ObjectManagerTest, TheObjectListFactoryIsTheCoreServicesView) {
    start();
    const auto lists = manager->getObjectListFactory();
    ASSERT_TRUE(lists);
    // The cast gives the address of that one base within the core, which is the pointer the
    // factory must return. The ids are compared as well, because two views of one service can have
    // different addresses.
    EXPECT_EQ(lists.get(), static_cast<KAM::IKAMObjectListFactoryInterface*>(core));
    EXPECT_EQ(idOf(lists), idOf(coreService));
}

TEST_F(ObjectManagerTest, AnObjectOfTheObjectModelServesAsTheParentContainer) {
    start();
    const ObjectRef folder = manager->wrapObject(pfw.record(u"Folder", kType, true));
    const ObjectRef child = manager->createObject(u"Child", folder);
    ZORSmartPointer<CAE::IPersistentObjectInterface> parent;
    ASSERT_TRUE(child->getPFWObject()->getParent(parent).isOk());
    bool same = false;
    // The parent is compared through the record's own compare(), which asks for the same record
    // rather than for the same pointer.
    folder->getPFWObject()->compare(parent, same);
    EXPECT_TRUE(same);
}

TEST_F(ObjectManagerTest, OpenRaisesForNoneAndForSeveralRecords) {
    start();
    const std::string type(kType);
    // The fixed text ends in one blank, and a name that is not empty brings another in front of
    // it. Hence two blanks before "Missing" and a single one at the end for the empty name.
    EXPECT_EQ(raisedText([&] { manager->openObject(u"Missing", pfw.root); }),
              type + "::openDPO - Persistent object was not found with the name of  Missing");
    EXPECT_EQ(raisedText([&] { manager->openObject(u"", pfw.root); }),
              type + "::openDPO - Persistent object was not found with the name of ");
    // Creation accepts a name that is already taken in the container; it is the open that cannot
    // choose between the two records.
    create(u"Twin");
    create(u"Twin");
    EXPECT_EQ(raisedText([&] { manager->openObject(u"Twin", pfw.root); }),
              type + "::openDPO - More than one persistent object found with the type: " + type +
                  " and name: Twin");
    // A record of another class with the name is not the type's.
    pfw.record(u"Other", u"Process::OtherProcess");
    EXPECT_EQ(raisedText([&] { manager->openObject(u"Other", pfw.root); }),
              type + "::openDPO - Persistent object was not found with the name of  Other");
}

// Whichever way the live object is found, a second open hands out the same object and
// enters nothing new in the cache; with neither way, it makes a second object.
TEST_F(ObjectManagerTest, TwoOpensOfALiveRecordGiveOneObjectRegisteredOnce) {
    struct Case {
        bool attach, cache;
        bool same;
        ZORInt32 outcome;  // what the cache was told of the second lookup; -1 nothing
    };
    // Outcome 1 stands for an object found attached to its record and 2 for one found through the
    // cache. With both ways on, the attached object comes first, so the row expects 1 and not 2.
    const Case cases[] = {{true, true, true, 1},
                          {true, false, true, 1},
                          {false, true, true, 2},
                          {false, false, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attach " << c.attach << " cache " << c.cache);
        start(with([&](Host::CoreSettings& s) {
            s.proxyCache = c.cache;
            s.proxyAttach = c.attach;
        }));
        pfw.record(u"P", kType);
        calls.clearCalls();
        // This reference keeps the object alive until the second open; without it there would be
        // nothing left to find.
        const ObjectRef first = manager->openObject(u"P", pfw.root);
        // The counts are taken between the two opens, so that whatever the first one reported is
        // subtracted below.
        int outcomes[3] = {core->proxyLookupOutcomes(0), core->proxyLookupOutcomes(1),
                           core->proxyLookupOutcomes(2)};
        const ObjectRef second = manager->openObject(u"P", pfw.root);
        const auto ops = calls.operations();
        // The object is entered even with the cache switched off: the last row has both ways off
        // and still counts one "addProxy" for each of its two opens.
        EXPECT_EQ(std::count(ops.begin(), ops.end(), "addProxy"), c.same ? 1 : 2);
        EXPECT_EQ(first.get() == second.get(), c.same);
        for (ZORInt32 state = 0; state < 3; ++state)
            EXPECT_EQ(core->proxyLookupOutcomes(state) - outcomes[state],
                      state == c.outcome ? 1 : 0);
    }
}

TEST_F(ObjectManagerTest, ALookupOfAnEndedObjectFindsNothingAndSaysSo) {
    // With attaching off, the cache is the one place left to look. Outcome 0 counts a lookup that
    // found nothing, and it is read after the wrap so that the wrap's own lookup stays out of the
    // difference.
    start(with([&](Host::CoreSettings& s) { s.proxyAttach = false; }));
    const KAM::DynamicRecord record = pfw.record(u"P", kType);
    ZORWeakReference weak(manager->wrapObject(record));  // entered in the cache, then ended
    ASSERT_TRUE(weak.expired());
    const int before = core->proxyLookupOutcomes(0);
    ObjectRef proxy;
    managerImpl->findExistingProxy(record, proxy);
    EXPECT_FALSE(proxy);
    EXPECT_EQ(core->proxyLookupOutcomes(0), before + 1);
}

TEST_F(ObjectManagerTest, WrapChecksTheClassOnlyWithoutALiveObject) {
    start();
    const std::string type(kType);
    // The reference is filled beforehand to show that wrapping an empty service also clears the
    // object handed in, besides returning nothing.
    ObjectRef proxy = create(u"Somebody");
    EXPECT_FALSE(managerImpl->wrapDPO(ZORIService(), proxy, {}));
    EXPECT_FALSE(proxy);
    EXPECT_FALSE(manager->wrapObject(ZORIService()));

    const KAM::DynamicRecord other = pfw.record(u"O", u"Process::OtherProcess");
    EXPECT_EQ(raisedText([&] { manager->wrapObject(other); }),
              type +
                  "::wrapDPO - Expected object of class Process::TestProcess, but have object "
                  "of class Process::OtherProcess");
    // The failure is set for one call on this record. The class cannot be compared then, so the
    // wrap raises instead of going on unchecked.
    calls.fail("getClassName", ZORResult_19_0(7, "no class"), idOf(other), 1);
    EXPECT_EQ(raisedText([&] { manager->wrapObject(other); }),
              type + "::wrapDPO - Unable to get class name ");

    // A live object of another manager's type over the record: no check at all.
    const ZORIService otherManager = TestManagerTie::make(coreService, u"Process::OtherProcess");
    // Both managers work over the same core, so the second one finds this object while the
    // reference is held. The same record raised above for its class, which shows that a live
    // object is returned before that check.
    const ObjectRef live =
        ZORSmartPointer<KAM::IKAMObjectManagerInterface>(otherManager)->wrapObject(other);
    EXPECT_EQ(manager->wrapObject(other).get(), live.get());
    EXPECT_EQ(manager->wrapObject(live).get(), live.get());
}

// Create prints two lines, a typed open three (lookup, open, wrap), a typed wrap one; every
// level other than 0 prints them, and the stream is left in decimal.
TEST_F(ObjectManagerTest, TraceLinesComeInTheirOrderWithTheObjectIdInHexadecimal) {
    const std::vector<std::string> traced = {
        "KAM: Create DPO C of type Process.TestProcess",
        "KAM: Create DPO C (OID=ff)",
        "255",
        "KAM: Lookup DPO in container C",
        "KAM: Open DPO C (OID=ff)",
        "KAM: Wrap DPO C (OID=ff)",
        "KAM: Wrap DPO C (OID=ff)",
    };
    for (const ZORInt64 level : {ZORInt64(1), ZORInt64(-1), ZORInt64(0)}) {
        SCOPED_TRACE(level);
        start(with([&](Host::CoreSettings& s) { s.traceLevel = level; }));
        // Object ids count up in a model: the next record made gets the id 255.
        for (ZORUInt64 oid = 0; oid < 254;) pfw.record(u"Filler", u"Process::Filler")->getOID(oid);

        OutputCapture out;
        const ObjectRef created = create(u"C");
        // This line checks the stream's state: had the hexadecimal format of the id line before it
        // stayed on, it would read "ff".
        std::cout << 255 << std::endl;
        manager->openObject(u"C", pfw.root);
        manager->wrapObject(created);
        EXPECT_EQ(out.lines(), level == 0 ? std::vector<std::string>{"255"} : traced);
    }
}

TEST_F(ObjectManagerTest, AnUnreadableNameDropsTheIdLineAndAnUnreadableIdPrintsZero) {
    start(with([&](Host::CoreSettings& s) { s.traceLevel = 5; }));
    const KAM::DynamicRecord record = pfw.record(u"R", kType);
    ObjectRef proxy;
    OutputCapture out;
    // Each failure lasts for one call. The first lookup cannot read the name and prints nothing;
    // the second reads the name but not the id and prints 0 for it. The line appears although no
    // object was ever made over the record.
    calls.fail("getName", ZORResult_19_0(7, "unreadable"), idOf(record), 1);
    managerImpl->findExistingProxy(record, proxy);
    calls.fail("getOID", ZORResult_19_0(7, "unreadable"), idOf(record), 1);
    managerImpl->findExistingProxy(record, proxy);
    EXPECT_EQ(out.lines(), std::vector<std::string>{"KAM: Wrap DPO R (OID=0)"});
}

}  // namespace
