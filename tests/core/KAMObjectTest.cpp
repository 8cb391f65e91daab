// KAMObject: construction under the core's switches, the reference accounting of its tie,
// state, mark and revision in the record, tags, identity, and what an object without its
// record still answers.
#include <ZOR/KAM/IKAMProxyCacheInterface.h>

#include <array>
#include <functional>
#include <iostream>
#include <limits>
#include <vector>

#include "ObjectCoreFixture.h"
#include "binding/Marshalling.h"
#include "support/CoreWeakService.h"
#include "support/ForwardingRecord.h"
#include "support/ResultParts.h"
#include "support/TestExtensionFactory.h"

using namespace ZOR;
using namespace ZOR::Test;
using KAM::State::BROKEN;
using KAM::State::QUEUED;
using KAM::State::STALE;
using KAM::State::UPTODATE;
using KAM::State::WAITING;

namespace {

// Both the key of the type options in the core settings and the type of the records made here;
// options stored under another name would not reach these objects.
constexpr const char16_t* kType = u"Process::TestProcess";

// An object that can lose its record, as the release events of its tie make it.
class Releasable : public KAM::KAMDynamicObject {
  public:
    using KAMDynamicObject::KAMDynamicObject;
    // Drops both references the object has to its record, while the tie and the clients'
    // references stay, so that calls still arrive at a live object.
    void release() {
        m_record.reset();
        m_dynamicRecord.reset();
    }
};

// Adds direct access to the four flags of the record, so that a test can tell what the object
// writes from what it reads back.
class KAMObjectTest : public ObjectCoreTest {
  protected:
    // Flags 0 to 3 of the record.
    static std::array<bool, 4> flags(const ObjectRef& object) {
        // The results of getFlag are not looked at; the array starts as all false, so a flag that
        // is not filled in reads as false.
        std::array<bool, 4> f{};
        for (ZORUInt16 i = 0; i < 4; ++i) object->getPFWObject()->getFlag(i, f[i]);
        return f;
    }
    // Writes to the record past the object, so a test can set up combinations without going
    // through internal_setState and without the trace line it sends.
    static void setFlags(const ObjectRef& object, std::array<bool, 4> f) {
        for (ZORUInt16 i = 0; i < 4; ++i) object->getPFWObject()->setFlag(i, f[i]);
    }
    // The texts in the order the lines arrived at the core, without the GUIDs the lines also
    // carry; a test that cares about the object reads the lines themselves.
    std::vector<std::string> traceTexts() const {
        std::vector<std::string> texts;
        for (const auto& line : core->traceLines()) texts.push_back(utf8(line.text));
        return texts;
    }
};

// The construction steps that reach the record and the core, in the order they ran.
TEST_F(KAMObjectTest, ConstructionTakesTheStepsTheSwitchesAsk) {
    struct Case {
        const char* what;
        // The first is a setting of the core, the second an argument of the construction. The tie
        // is attached to the record when both are true.
        bool attachSwitch, attachProxy;
        Host::TypeOptions options;
        ZORInt32 mode;
        bool initialize;
        std::vector<std::string> steps;
    };
    // Mode 0 creates, 1 wraps and 2 opens. The first option asks for onProxyCreated, here in modes
    // 1 and 2; the second has an effect in mode 0 alone, so "both options, opened" shows
    // onProxyCreated and no notifyObjectCreated. When the caller does not ask for the attach, the
    // switch is not even read, so isProxyAttachEnabled is missing from those rows. With initialize
    // false the creation is still notified, but initializeNew does not follow.
    const Case cases[] = {
        {"attach",
         true,
         true,
         {},
         0,
         true,
         {"isProxyAttachEnabled", "setKAMProxy", "getTypeOptions"}},
        {"attach switched off",
         false,
         true,
         {},
         0,
         true,
         {"isProxyAttachEnabled", "getTypeOptions"}},
        {"attach not asked for", true, false, {}, 0, true, {"getTypeOptions"}},
        {"first option", true, false, {true, false}, 1, true, {"getTypeOptions", "onProxyCreated"}},
        {"second option, created",
         true,
         false,
         {false, true},
         0,
         true,
         {"getTypeOptions", "notifyObjectCreated", "initializeNew"}},
        {"second option, status refuses",
         true,
         false,
         {false, true},
         0,
         false,
         {"getTypeOptions", "notifyObjectCreated"}},
        {"second option, wrapped", true, false, {false, true}, 1, true, {"getTypeOptions"}},
        {"both options, opened",
         true,
         false,
         {true, true},
         2,
         true,
         {"getTypeOptions", "onProxyCreated"}},
    };
    // Other recorded operations are filtered out below. Order and repeats survive the filter, so a
    // step that ran twice or too early fails the comparison.
    const std::vector<std::string> watched = {"isProxyAttachEnabled", "setKAMProxy",
                                              "getTypeOptions",       "onProxyCreated",
                                              "notifyObjectCreated",  "initializeNew"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(with([&](Host::CoreSettings& s) {
            s.proxyAttach = c.attachSwitch;
            s.typeOptions[kType] = c.options;
            s.initializeNewRecords = c.initialize;
        }));
        // The record is made before the calls are cleared, so that its own making does not show up
        // among the steps of the construction.
        const KAM::DynamicRecord record = pfw.record(u"R", kType);
        calls.clearCalls();
        const ObjectRef object(TestObjectTie::make(manager, record, c.mode, c.attachProxy));
        std::vector<std::string> steps;
        for (const std::string& op : calls.operations())
            if (std::find(watched.begin(), watched.end(), op) != watched.end()) steps.push_back(op);
        EXPECT_EQ(steps, c.steps);
        ZORIService attached;
        record->getKAMProxy(attached);
        // The record answers this very object when both the switch and the argument ask for the
        // attach, and something else or nothing in the other cases.
        EXPECT_EQ(attached.getService() == object.get(), c.attachSwitch && c.attachProxy);
    }
}

// The level is copied when the object is made: A is made at 7 and keeps 7 after the manager goes
// back to 0, while B, made afterwards, gets 0.
TEST_F(KAMObjectTest, TheTraceLevelIsTheManagersAtConstruction) {
    start();
    manager->setTraceLevel(7);
    OutputCapture out;  // the manager's trace lines
    const ObjectRef object = create(u"A");
    manager->setTraceLevel(0);
    EXPECT_EQ(object->getTraceLevel(), 7);
    EXPECT_EQ(create(u"B")->getTraceLevel(), 0);
}

// The object adds one reference when it attaches its tie and the tie gives it back: the
// clients' references alone keep the tie, and once they are gone neither the record nor the
// proxy cache answers it any more.
TEST_F(KAMObjectTest, AnObjectEveryClientReleasedEndsWithItsTie) {
    start();
    KAM::DynamicRecord record;
    ZORUUID guid;
    ZORWeakReference weak;
    {
        const ObjectRef object = create(u"A");
        // The record is held outside the block, so it outlives the object and can still be asked
        // for its proxy afterwards.
        record = recordOf(object);
        guid = object->getGUID();
        weak = ZORWeakReference(object);
        // Two zero GUIDs make compareGUIDs answer the reference count. It is 1 here because the
        // reference added for the attach was given back and just the client's is left. The
        // question has to come before the next lines, where attached holds the object as well.
        EXPECT_EQ(object->compareGUIDs({}, {}), 1);
        ZORIService attached;
        ASSERT_TRUE(record->getKAMProxy(attached).isOk());
        EXPECT_EQ(attached.getService(), object.get());
        EXPECT_EQ(ZORSmartPointer<KAM::IKAMProxyCacheInterface>(coreService)
                      ->findProxy(guid)
                      .getService(),
                  object.get());
    }
    // Both object and attached have gone out of scope, and no reference of the record or of the
    // cache kept the tie alive.
    EXPECT_TRUE(weak.expired());
    ZORIService attached;
    // Asking a record that has no proxy succeeds and gives an empty reference, so the call and its
    // answer are checked separately.
    ASSERT_TRUE(record->getKAMProxy(attached).isOk());
    EXPECT_FALSE(attached);
    EXPECT_FALSE(ZORSmartPointer<KAM::IKAMProxyCacheInterface>(coreService)->findProxy(guid));
}

// A construction that fails after the attach takes the tie off the record again before the
// error passes on.
TEST_F(KAMObjectTest, AFailedConstructionDetachesBeforeTheErrorPassesOn) {
    // One failure close after the attach and one at a later step, so the detach is shown not to
    // depend on how far the construction got.
    for (const char* failing : {"getTypeOptions", "initializeNew"}) {
        SCOPED_TRACE(failing);
        // The second option together with mode 0 is needed for the second round: without it the
        // construction would not reach initializeNew and nothing would fail.
        start(with([&](Host::CoreSettings& s) { s.typeOptions[kType] = {false, true}; }));
        const KAM::DynamicRecord record = pfw.record(u"R", kType);
        calls.fail(failing, ZORResult_19_0(9, "refused here"));
        calls.clearCalls();
        // Counts the ties that ended. One is expected in each round, so a failed construction
        // leaves no tie behind.
        std::atomic<int> ended = 0;
        EXPECT_EQ(raisedText([&] { TestObjectTie::make(manager, record, 0, true, &ended); }),
                  "refused here");
        calls.clearFailures();
        EXPECT_EQ(ended, 1);
        // Limited to the operations on this record. The first setKAMProxy attaches and the second
        // detaches, and being the last entry means that nothing touches the record after the
        // detach.
        const auto ops = calls.operations(idOf(record));
        EXPECT_EQ(std::count(ops.begin(), ops.end(), "setKAMProxy"), 2);
        EXPECT_EQ(ops.back(), "setKAMProxy");
    }
}

// Nothing is made over a missing record, manager or object factory.
TEST_F(KAMObjectTest, ConstructionRefusesMissingReferences) {
    start();
    std::atomic<int> ended = 0;
    EXPECT_EQ(raisedText([&] { TestObjectTie::make(manager, {}, 0, true, &ended); }),
              "KAMObject::KAMObject(): Invalid Input! The reference to the PFW object is null");
    EXPECT_EQ(
        raisedText([&] { TestObjectTie::make({}, pfw.record(u"R", kType), 0, true, &ended); }),
        "KAMObject::KAMObject(): Invalid Input! The reference to the object manager is null");
    // One for each of the two refused constructions: the tie ends as well when the object inside
    // it could not be made.
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(raisedText([&] { TestManagerTie::make({}); }),
              "KAMObjectManager::KAMObjectManager(): Invalid Input! The reference to the object "
              "factory is null");
}

TEST_F(KAMObjectTest, AnObjectWithoutItsRecordRaisesNamingTheOperation) {
    start();
    // The tie is made over Releasable, which is what makes the static_cast on the next line valid.
    // The object is built with its record and loses it afterwards, since a construction without a
    // record is refused.
    const ObjectRef object(TestObjectTie::make<Releasable>(manager, pfw.record(u"R", kType), 0));
    static_cast<Releasable&>(impl(object)).release();

    // The names are part of the expected messages, so each has to be spelled exactly like the
    // method: "getTag" is checked against "KAMObject::getTag() was invoked on ...". The arguments
    // are of no interest, as the missing record is reported whatever they are.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"getTypeID", [&] { object->getTypeID(); }},
        {"getModel", [&] { object->getModel(); }},
        {"getModelPath", [&] { object->getModelPath(); }},
        {"updateProxyCache",
         [&] {
             object->updateProxyCache({1, 2});
         }},
        {"getTag", [&] { object->getTag(u"t"); }},
        {"setTag", [&] { object->setTag(u"t", {}); }},
        {"removeTag", [&] { object->removeTag(u"t"); }},
        {"getTags",
         [&] {
             ZORSequence<ZORUString> names;
             ZORSequence<ZORAny_19_0> values;
             object->getTags(names, values);
         }},
        {"getState", [&] { object->getState(); }},
        {"internal_setState", [&] { object->internal_setState(1); }},
        {"setBrokenState", [&] { object->setBrokenState(); }},
        {"setStaleState", [&] { object->setStaleState(); }},
        {"setMarked", [&] { object->setMarked(); }},
        {"clearMarked", [&] { object->clearMarked(); }},
        {"isMarked", [&] { object->isMarked(); }},
        {"getRevision", [&] { object->getRevision(); }},
        {"setRevision", [&] { object->setRevision(1); }},
    };
    for (const auto& [name, call] : operations)
        EXPECT_EQ(raisedText(call), std::string("KAMObject::") + name +
                                        "() was invoked on a KAM object that no longer holds its "
                                        "PFW object.");
    // Kept out of the table because this operation raises a text of its own.
    EXPECT_EQ(raisedText([&] { object->isWorkingSetObject(); }),
              "KAMObject::isWorkingSetObject() was invoked on an invalid KAM proxy! This KAM "
              "object does not point to a valid PFW object and hence this method cannot "
              "determine the nature of this object.");

    // The neutral answers.
    EXPECT_EQ(object->getGUID(), ZORUUID{});
    EXPECT_EQ(object->getOID(), 0u);
    EXPECT_EQ(object->getTimeStamp(), 0u);
    // Comparison goes by record, so without one an object does not even equal itself.
    EXPECT_FALSE(object->compare(object));
    // The type name is still the full one, so it does not depend on the record being there; the
    // name, in contrast, comes back empty.
    EXPECT_EQ(object->getTypeName(), ZORUString(kType));
    EXPECT_EQ(object->getName(), ZORUString());
    EXPECT_EQ(object->getUniqueName(), ZORUString(u"_0_0"));
    EXPECT_EQ(object->getDisplayName(), ZORUString(u"//"));
    // These three neither raise nor have anything to write to. They share one call because an
    // exception from any of them would give a text that is not empty.
    EXPECT_EQ(raisedText([&] {
                  object->updateTimeStamp();
                  object->setName(u"N");
                  object->setTimeStamp(5);
              }),
              "");
}

TEST_F(KAMObjectTest, EveryFlagCombinationReadsAsOneState) {
    struct Case {
        bool flag0, flag1, flag3;
        ZORInt32 state;
    };
    // All eight combinations of the three state flags. Flag 3 matters just when flags 0 and 1 are
    // both set: 1,1,0 is QUEUED and 1,1,1 is WAITING, while 1,0 is UPTODATE with flag 3 set or
    // clear.
    const Case cases[] = {
        {false, false, false, STALE},  {false, false, true, STALE},  {true, false, false, UPTODATE},
        {true, false, true, UPTODATE}, {false, true, false, BROKEN}, {false, true, true, BROKEN},
        {true, true, false, QUEUED},   {true, true, true, WAITING},
    };
    start();
    const ObjectRef object = create(u"A");
    // The state a new object starts in, read before the loop overwrites the flags.
    EXPECT_EQ(object->getState(), UPTODATE);
    for (const Case& c : cases) {
        for (const bool mark : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.flag0 << c.flag1 << c.flag3 << " mark " << mark);
            // The mark is flag 2 and sits between the state flags, hence the order of the list.
            // Each combination is read with and without it, which shows that neither answer leaks
            // into the other.
            setFlags(object, {c.flag0, c.flag1, mark, c.flag3});
            EXPECT_EQ(object->getState(), c.state);
            EXPECT_EQ(object->isMarked(), mark);
        }
    }
}

// Each write sets the three state flags, leaves the mark, and sends its line to the
// dependency manager with the object; values outside 0 to 3 are written as WAITING.
TEST_F(KAMObjectTest, StateWritesSetTheFlagsAndTellTheDependencyManager) {
    struct Case {
        ZORInt32 written;
        std::array<bool, 4> flags;  // 0 to 3; 2 is the mark, set beforehand
        const char* name;
    };
    // Flags 0 and 1 are the two low bits of the value: 1 sets flag 0, 2 sets flag 1, 3 sets both.
    // WAITING sets both and flag 3 as well, and takes in 7 and -1 too.
    const Case cases[] = {
        {0, {false, false, true, false}, "STALE"}, {1, {true, false, true, false}, "UPTODATE"},
        {2, {false, true, true, false}, "BROKEN"}, {3, {true, true, true, false}, "QUEUED"},
        {4, {true, true, true, true}, "WAITING"},  {7, {true, true, true, true}, "WAITING"},
        {-1, {true, true, true, true}, "WAITING"},
    };
    start();
    const ObjectRef object = create(u"A");
    // The mark is set once and expected in each row, so a write that cleared flag 2 would fail at
    // the first case.
    object->setMarked();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        object->internal_setState(c.written);
        EXPECT_EQ(flags(object), c.flags);
        // The lines pile up over the cases, so just the last one belongs to the write above.
        const auto lines = core->traceLines();
        ASSERT_FALSE(lines.empty());
        // The text stops after "on " because the object is not part of it; it travels in the guid
        // of the line, which is checked next.
        EXPECT_EQ(
            utf8(lines.back().text),
            std::string("    internal_setState() called. Setting state to ") + c.name + " on ");
        EXPECT_EQ(lines.back().guid, object->getGUID());
    }
}

// A refusal is silent: the object stays UPTODATE, nothing is raised and no line is sent. The whole
// list of lines is compared, so this also shows that creating the object sends none.
TEST_F(KAMObjectTest, BrokenOnlyWhenTheDependencyManagerAllowsIt) {
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        start(with([&](Host::CoreSettings& s) { s.brokenAllowed = allowed; }));
        const ObjectRef object = create(u"A");
        object->setBrokenState();
        EXPECT_EQ(object->getState(), allowed ? BROKEN : UPTODATE);
        EXPECT_EQ(traceTexts(), allowed ? std::vector<std::string>{"setBrokenState() called. "
                                                                   "Setting state to BROKEN on "}
                                        : std::vector<std::string>{});
    }
}

TEST_F(KAMObjectTest, StaleWithoutCondition) {
    start();
    const ObjectRef object = create(u"A");
    // QUEUED sets flags 0 and 1, so setStaleState has something to clear in both.
    object->internal_setState(QUEUED);
    object->setStaleState();
    EXPECT_EQ(flags(object), (std::array<bool, 4>{false, false, false, false}));
    // The last line is taken because internal_setState sent one of its own before.
    EXPECT_EQ(traceTexts().back(), "setStaleState() called. Setting state to STALE on ");
}

TEST_F(KAMObjectTest, RevisionsFitASigned32BitNumber) {
    const std::string refused =
        "Cannot set a revision number bigger than 2,147,483,647. The system only holds a signed "
        "32bit integer for the revision number.";
    // A null message stands for a write that is accepted; read is what getRevision gives after the
    // write, whether it was accepted or not.
    struct Case {
        ZORUInt64 written;
        ZORUInt32 read;
        const std::string* message;
    };
    // The rows build on each other. 2147483648 is one above the limit and leaves 2147483647 in
    // place. 0x1'0000'0005 would become 5 if it were cut to 32 bits before the check, so its
    // refusal shows that the full 64-bit value is tested. The final 12 shows that a refusal does
    // not block later writes and that a revision may go down.
    const Case cases[] = {
        {0, 0, nullptr},
        {2147483647, 2147483647, nullptr},
        {2147483648, 2147483647, &refused},  // refused: the previous value stays
        {0x1'0000'0005ULL, 2147483647, &refused},
        {12, 12, nullptr},
    };
    start();
    const ObjectRef object = create(u"A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(raisedText([&] { object->setRevision(c.written); }), c.message ? *c.message : "");
        EXPECT_EQ(object->getRevision(), c.read);
    }
    // Written past the object and its limit. The value is -1 when read as a signed 32-bit number,
    // and the object answers 0 for it instead of a huge revision.
    object->getPFWObject()->setRevision(0xFFFFFFFF);
    EXPECT_EQ(object->getRevision(), 0u);
}

// Objects of the object model travel in tags as their records and come back as objects.
TEST_F(KAMObjectTest, TagsStoreObjectsAsTheirRecords) {
    start();
    const ObjectRef object = create(u"A");
    const ObjectRef other = create(u"B");
    const auto& persistentType =
        getInterfaceTC<PersistenceFW::CAEData::IPersistentObjectInterface>();
    // Reads the tag from the record, without the conversion that getTag of the object does, so the
    // stored form can be told from the returned one.
    const auto stored = [&](const char16_t* tag) {
        ZORAny_19_0 value;
        EXPECT_TRUE(object->getPFWObject()->getTag(tag, value).isOk());
        return value;
    };
    const auto held = heldService;

    object->setTag(u"empty", {});
    EXPECT_TRUE(stored(u"empty").isEmpty());

    ZORAny_19_0 number;
    number <<= ZORInt32(42);
    object->setTag(u"number", number);
    ZORInt32 read = 0;
    EXPECT_TRUE(object->getTag(u"number") >>= read);
    EXPECT_EQ(read, 42);

    // The same reference once as the object and once as its record, both under the type of an
    // object. Either way the record is what gets stored and the object is what comes back.
    for (const ZORIService& value : {ZORIService(other), ZORIService(other->getPFWObject())}) {
        ZORAny_19_0 reference;
        // The type is given apart from the service, so that the second round can carry a record
        // under the object's type.
        reference.insertAs(getInterfaceTC<KAM::IKAMObjectInterface>(),
                           [&](ZORMarshaller_19_0& s) { s.insertInterface(value.getService()); });
        object->setTag(u"ref", reference);
        EXPECT_TRUE(stored(u"ref").getType().equal(persistentType));
        EXPECT_EQ(held(stored(u"ref")), other->getPFWObject().get());
        const ZORAny_19_0 back = object->getTag(u"ref");
        EXPECT_TRUE(back.getType().equal(getInterfaceTC<KAM::IKAMObjectInterface>()));
        EXPECT_EQ(held(back), other.get());
    }

    ZORAny_19_0 foreign;
    const ZORIService service = WeakTestService::make();
    foreign.insertAs(getInterfaceTC<KAM::IKAMUtilityInterface>(),
                     [&](ZORMarshaller_19_0& s) { s.insertInterface(service.getService()); });
    EXPECT_EQ(raisedText([&] { object->setTag(u"foreign", foreign); }),
              "Unsupported interface type of  ZOR.KAM.IKAMUtility in setAttribute");

    ZORSequence<ZORUString> names;
    ZORSequence<ZORAny_19_0> values;
    // An element is put in first to show that getTags appends to values and does not replace them.
    values.append(number);
    object->getTags(names, values);
    // The refused "foreign" is not in the list, so the refusal left no tag behind.
    EXPECT_EQ(std::vector<ZORUString>(names.begin(), names.end()),
              (std::vector<ZORUString>{u"empty", u"number", u"ref"}));
    // One earlier element and three tags make four, so "ref", the third name, is found at index 3
    // of values but at index 2 of names.
    ASSERT_EQ(values.length(), 4u);  // appended after the element that was there
    EXPECT_EQ(held(values.at(3)), other.get());

    object->removeTag(u"number");
    // A removed tag raises when read. Just the fact is checked, not the text.
    EXPECT_EQ(raisedText([&] { object->getTag(u"number"); }).empty(), false);
}

TEST_F(KAMObjectTest, GuidsCompareByUnsignedHalvesAndTwoZerosGiveTheReferenceCount) {
    struct Case {
        ZORUUID a, b;
        ZORInt32 result;
    };
    // The first half decides and the second breaks a tie: {1, 0} is above {0, 5} although 0 is
    // below 5. The last two rows set the top bit of each half in turn; compared as signed numbers
    // they would be negative and give -1 instead of 1.
    const Case cases[] = {
        {{0, 1}, {0, 2}, -1},
        {{1, 0}, {0, 5}, 1},
        {{7, 7}, {7, 7}, 0},
        {{0x8000000000000000ULL, 0}, {1, 0}, 1},
        {{0, 0x8000000000000000ULL}, {0, 1}, 1},
    };
    start();
    const ObjectRef object = create(u"A");
    for (const Case& c : cases) EXPECT_EQ(object->compareGUIDs(c.a, c.b), c.result);
    // A second client reference, held to the end of the test, raises the answer from 1 to 2.
    const ObjectRef more = object;
    EXPECT_EQ(object->compareGUIDs({}, {}), 2);
}

// Safe mode refuses the deletion of an object whose tie answers the largest count, as it
// refuses any count of two or more holders; the record stays.
TEST_F(KAMObjectTest, SafeModeRefusesTheLargestHolderCount) {
    start();
    const ObjectRef x = create(u"X");
    const ObjectRef crowded = create(u"Crowded");
    // The tie is told what to answer, as so many holders cannot be made. A check that added to the
    // count before comparing would overflow at this value.
    TestObjectTie::of(crowded).referenceCountAnswer = std::numeric_limits<ZORInt32>::max();
    EXPECT_EQ(raisedText([&] { x->deleteObject(crowded, true); }),
              "Safe Mode: The object  Crowded  cannot be deleted. It has other references");
    KAM::PersistentRecord found;
    // The record is still found by its GUID, so the refusal came before anything was removed.
    EXPECT_TRUE(pfw.root->findObjectByGUID(crowded->getGUID(), found).isOk());
}

TEST_F(KAMObjectTest, UndoRedoHooksTraceAboveLevelHundred) {
    start();
    const ObjectRef object = create(u"A");
    OutputCapture out;
    // The levels on either side of the limit: 100 prints nothing and 101 prints both lines. -101
    // prints nothing either, so the sign counts and not just the size. With three levels and two
    // hooks, exactly two lines are expected.
    for (const ZORInt64 level : {ZORInt64(-101), ZORInt64(100), ZORInt64(101)}) {
        object->setTraceLevel(level);
        impl(object).preURRefresh();
        impl(object).postURRefresh();
    }
    EXPECT_EQ(out.lines(), (std::vector<std::string>{
                               "KAMObject::preURRefresh() was called before undo/redo on a "
                               "Process::TestProcess object",
                               "KAMObject::postURRefresh() was called after undo/redo on a "
                               "Process::TestProcess object",
                           }));
}

TEST_F(KAMObjectTest, ModelAndWorkingSetComeFromTheRecord) {
    // The directory has backslashes on purpose: getModelPath answers it with forward slashes and
    // leaves the space and the closing separator as they are.
    start({}, kType, 0, {u"Model", u"C:\\models\\run 1\\", u"m.model"});
    const ObjectRef object = create(u"A");
    EXPECT_EQ(object->getModelPath(), ZORUString(u"C:/models/run 1/"));
    EXPECT_TRUE(object->getModel());
    EXPECT_TRUE(object->isWorkingSetObject());
    // Changed on the record after the object was made and already asked, so the second answer
    // shows that the object reads the record anew.
    ASSERT_TRUE(Pfw::setWorkingSet(object->getPFWObject(), false).isOk());
    EXPECT_FALSE(object->isWorkingSetObject());
}

// A record without a model, and a model the factory has no object for, give an empty model;
// only the model path, which needs the model's record, raises.
TEST_F(KAMObjectTest, TheModelIsEmptyWhenThereIsNoneOrTheFactoryHasNoObjectForIt) {
    // Answers success and no model.
    struct WithoutModel : ForwardingRecord {
        using ForwardingRecord::ForwardingRecord;
        // Success with an empty model is the case wanted here, as opposed to a record that reports
        // an error; the other operations are left to ForwardingRecord.
        ZORResult_19_0 getModel(Record& model) override {
            model.reset();
            return {};
        }
    };
    start();
    const ObjectRef unplaced(TestObjectTie::make(
        manager, ForwardingRecord::make<WithoutModel>(pfw.record(u"R", kType)), 0));
    ZORSmartPointer<KAM::IKAMModelInterface> model;
    EXPECT_EQ(raisedText([&] { model = unplaced->getModel(); }), "");
    EXPECT_FALSE(model);
    EXPECT_EQ(raisedText([&] { unplaced->getModelPath(); }),
              "KAMObject::getModelPath(): The PFW object has no model.");

    // A core over no model has no object for this model's record.
    coreService = Host::KAMCoreService::create({}, ZORIService());
    // The manager is made anew because the previous one was built over the old core, and the
    // object created next has to get its factory from this one.
    manager = TestManagerTie::make(coreService, kType);
    const ObjectRef object = create(u"A");
    model = ZORSmartPointer<KAM::IKAMModelInterface>();
    EXPECT_EQ(raisedText([&] { model = object->getModel(); }), "");
    EXPECT_FALSE(model);
    // The path needs just the model's record, so it is there although getModel of the same object
    // has nothing to give.
    EXPECT_EQ(object->getModelPath(), ZORUString(u"/models/m1"));
}

// The object of a record is whatever the factory answers, narrowed quietly: an answer that
// is no object of the object model gives an empty reference, not a cast failure.
TEST_F(KAMObjectTest, AFactoryAnswerThatIsNoObjectGivesAnEmptyReference) {
    // With the cache off the GUID is looked up through the record, which is how the foreign proxy
    // attached below gets to be the answer.
    start(with([](Host::CoreSettings& s) { s.proxyCache = false; }));
    const ObjectRef object = create(u"A");
    const KAM::DynamicRecord record = pfw.record(u"Foreign", kType);
    const ZORIService foreign = WeakTestService::make();
    ASSERT_TRUE(record->setKAMProxy(foreign).isOk());
    ZORUUID guid;
    ASSERT_TRUE(record->getGUID(guid).isOk());
    ObjectRef found;
    // An empty text means that nothing was raised; found stays empty since the service is no
    // object of the object model.
    EXPECT_EQ(raisedText([&] { found = object->updateProxyCache(guid); }), "");
    EXPECT_FALSE(found);
}

// Identity read from the record, comparison by record, and the operations that answer
// without looking at anything.
TEST_F(KAMObjectTest, IdentityComparisonAndTheFixedAnswers) {
    start();
    const ObjectRef object = create(u"A");
    const ObjectRef other = create(u"B");
    ZORUInt64 oid = 0;
    ASSERT_TRUE(object->getPFWObject()->getOID(oid).isOk());
    EXPECT_NE(oid, 0u);
    EXPECT_EQ(object->getOID(), oid);
    EXPECT_NE(other->getOID(), oid);
    // The type identifier is formed from the name with a dot, while kType spells the same type
    // with "::".
    EXPECT_EQ(object->getTypeID(), Pfw::typeIdFor(u"Process.TestProcess"));

    // A second object over the same record is the same record; another record is not.
    const ObjectRef twin(TestObjectTie::make(manager, recordOf(object), 1, false));
    // The twin is made without attaching, so the record keeps its first object as proxy. The two
    // addresses differ, which makes the comparison below one of records and not of pointers.
    EXPECT_NE(twin.get(), object.get());
    EXPECT_TRUE(object->compare(object));
    EXPECT_TRUE(object->compare(twin));
    EXPECT_FALSE(object->compare(other));
    EXPECT_FALSE(object->compare({}));

    // Just the sign decides: the largest number passes, so a valid index says nothing about how
    // many elements there are.
    EXPECT_FALSE(object->isValidIndex(-1));
    EXPECT_FALSE(object->isValidIndex(std::numeric_limits<ZORInt32>::min()));
    EXPECT_TRUE(object->isValidIndex(0));
    EXPECT_TRUE(object->isValidIndex(std::numeric_limits<ZORInt32>::max()));

    ZORSequence<ZORAny_19_0> arguments, results;
    arguments.append(ZORAny_19_0());
    results.append(ZORAny_19_0());
    // Even an empty or unknown action succeeds with code 0 and no data, so success does not mean
    // that anything was done.
    for (const char* action : {"", "Solve", "anything else"}) {
        const ResultParts done = partsOf(object->performAction(action, arguments, results, 7));
        EXPECT_EQ(done.code, 0) << action;
        EXPECT_FALSE(done.withData) << action;
    }
    EXPECT_EQ(results.length(), 1u) << "the results are left as they were";
}

// A target of submitRecord that keeps what it was handed and answers a result of its own.
class RecordTarget final : public CountedTestService<KAM::IRecordTargetInterface> {
  public:
    // Ownership goes to ref. The returned pointer is a plain view for reading the fields and is
    // good as long as a reference to the target is held.
    static RecordTarget* make(ZORSmartPointer<KAM::IRecordTargetInterface>& ref) {
        auto* target = new RecordTarget;
        ref = ZORIService(static_cast<KAM::IRecordTargetInterface*>(target));
        return target;
    }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        if (iid != InterfaceIdentity<KAM::IRecordTargetInterface>::uuid) return 1;
        *out = static_cast<KAM::IRecordTargetInterface*>(this);
        return 0;
    }
    // The result goes back through the first parameter. Code 7 is not a success code, so the test
    // can tell the target's own answer from a default one.
    void acceptRecord(ZORResult_19_0& result, const KAM::PersistentRecord& handed,
                      const ZORSequence<ObjectRef>& objects, ZORInt64 value) override {
        result = ZORResult_19_0(7, "taken");
        record = handed;
        objectCount = objects.length();
        this->value = value;
    }
    KAM::PersistentRecord record;
    // Starts at 99 so that the expected 0 proves that acceptRecord ran and was given an empty
    // sequence.
    ZORUInt64 objectCount = 99;
    ZORInt64 value = 0;
};

TEST_F(KAMObjectTest, SubmitRecordHandsTheRecordToTheTargetAndAnswersItsResult) {
    start();
    const ObjectRef object = create(u"A");
    ZORSmartPointer<KAM::IRecordTargetInterface> ref;
    RecordTarget* const target = RecordTarget::make(ref);
    // The value is negative to show that its sign survives the way to the target.
    const ZORResult_19_0 answered = impl(object).submitRecord(ref, -12);
    EXPECT_EQ(answered.getCode(), 7);
    EXPECT_EQ(target->record.get(), object->getPFWObject().get());
    EXPECT_EQ(target->objectCount, 0u);
    EXPECT_EQ(target->value, -12);
    // A missing target is refused with an exception, whereas the target's own refusal comes back
    // as a result.
    EXPECT_EQ(raisedText([&] { impl(object).submitRecord({}, 1); }),
              "KAMObject::submitRecord(): Invalid Input! The reference to the target is null");
}

TEST_F(KAMObjectTest, UpdateProxyCacheFindsTheObjectOfAGuid) {
    for (const bool cache : {true, false}) {
        SCOPED_TRACE(cache);
        start(with([&](Host::CoreSettings& s) { s.proxyCache = cache; }));
        const ObjectRef object = create(u"A");
        const ObjectRef other = create(u"B");
        // Cleared after both objects exist, so that just the lookup is counted.
        calls.clearCalls();
        EXPECT_EQ(object->updateProxyCache(other->getGUID()).get(), other.get());
        const auto ops = calls.operations();
        // The same object is found either way. With the cache the record is not searched for;
        // without it there is exactly one findObjectByGUID, and the object is reached through its
        // record.
        EXPECT_EQ(std::count(ops.begin(), ops.end(), "findObjectByGUID"), cache ? 0 : 1);
        // A GUID that belongs to no record raises with and without the cache, unlike the foreign
        // proxy of the earlier test, which gives an empty reference.
        EXPECT_FALSE(raisedText([&] { object->updateProxyCache({1, 1}); }).empty());
    }
}

}  // namespace
