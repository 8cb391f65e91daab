// An object's place in the model, through the component's own ties over the platform host:
// parent and children (with the objects of other components met on the way), related
// objects and links, notifications under the record's lock, moves with their checks in
// order, and deletion with its safe mode and what deletion leaves behind.
#include <ZOR/KAM/IKAMProxyCacheInterface.h>
#include <ZOR/ZORWeakReference.h>

#include <functional>
#include <string>
#include <vector>

#include "component/ComponentFixture.h"
#include "platform/host/StandInObject.h"
#include "support/ForwardingRecord.h"
#include "support/RecordingObject.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

using ObjectRef = ZORSmartPointer<IKAMObjectInterface>;
using Objects = ZORSequence<ObjectRef>;
using Notice = RecordingObject::Notice;

std::string utf8(const ZORUString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The names of a list's objects, "-" for an empty element.
std::vector<std::string> names(const Objects& list) {
    // An empty element is kept as "-", so a list that holds a gap and a list that is one shorter
    // compare as different.
    std::vector<std::string> out;
    for (const ObjectRef& o : list) out.push_back(o ? utf8(o->getName()) : "-");
    return out;
}

class HierarchyTest : public ComponentFixture {
  protected:
    // An assembly process over a record that holds records: the manager's extended creation,
    // wrapped.
    AssembleRef containerObject(const ZORUString& name, const ZORIService& parent) {
        // The fourth argument, true, makes the new record one that can hold others, which the
        // tests rely on when they create objects with this one as parent. The manager then wraps
        // the record, so the test gets an ordinary assembly object over it.
        const DynamicRecord record =
            objectOf<AssembleProcessManager>(managerTie)->createDPO(name, parent, 0, true, {}, {});
        return manager->wrapAssembleProcess(record);
    }
    // Callers pass objects made by containerObject, whose record can hold others.
    static Container containerOf(const AssembleRef& object) {
        return Container(object->getPFWObject());
    }
    // The record's link from source to target under key, noted on target.
    static void link(const AssembleRef& source, const ObjectRef& target, ZORUInt64 key) {
        // The call goes to the target and names the source, yet the link is afterwards read from
        // the source, as with getLinkAt. ASSERT_TRUE returns from this helper alone: after a
        // failure here the calling test runs on with the link missing.
        ASSERT_TRUE(target->getPFWObject()->addBacklink(source->getPFWObject(), key).isOk());
    }
    // Sends the object its release event through the service interface. Afterwards the object is
    // alive but has no record: getParent gives null and getLinkCount gives 0. The out pointer is
    // there for the signature and is not read.
    static void release(const ZORIService& object) {
        void* out = nullptr;
        object.getService()->getInterface(ServiceEvent::kRelease, &out);
    }
    // Asks the root by GUID and keeps just the status, so a test can tell whether a record is
    // still in the model without holding on to it.
    bool found(const ZORUUID& guid) {
        PersistentRecord record;
        return pfw.root->findObjectByGUID(guid, record).isOk();
    }
    // Looks the GUID up in the core service's cache of objects, which is separate from the model's
    // records that found() asks. The deletion test needs both answers.
    ZORIService cached(const ZORUUID& guid) {
        return ZORSmartPointer<IKAMProxyCacheInterface>(coreService)->findProxy(guid);
    }
};

TEST_F(HierarchyTest, TheParentIsTheContainersObjectAndTheModelsAtTheTop) {
    const AssembleRef box = containerObject(u"Box", pfw.root);
    const AssembleRef inner = manager->createAssembleProcess(u"Inner", box);
    // Both sides are pointers to IKAMObjectInterface. Converting box first matters, because the
    // same object seen through another interface may have another address.
    EXPECT_EQ(inner->getParent().get(), ObjectRef(box).get());

    const ObjectRef top = box->getParent();
    ASSERT_TRUE(top);
    EXPECT_EQ(utf8(top->getTypeName()), "Simulation::Model");
    EXPECT_EQ(top->getPFWObject().get(), PersistentRecord(pfw.root).get());

    // Moved into the model, through the model's object.
    inner->reParent(top);
    EXPECT_EQ(utf8(inner->getParent()->getTypeName()), "Simulation::Model");
    // The walk that includes trashed children is used here, so an empty answer means that Inner
    // has left the box and was not merely filtered out.
    EXPECT_TRUE(box->getAllChildrenOfType({}).empty());

    release(inner);
    EXPECT_FALSE(inner->getParent()) << "no record, no parent";
    EXPECT_EQ(inner->getLinkCount(), 0);
}

// A container holding an assembly, a trashed one, a host's load event, a record without an
// object and a child whose object the factory fails to give: the objects that can be made,
// of the type asked for, with or without those in the trash bin.
TEST_F(HierarchyTest, ChildrenOfATypeAreTheObjectsThatCanBeMadeWithOrWithoutTheTrashed) {
    // The order of creation matters below: Kept, Trashed, Gravity, Bare and Failing are children
    // one to five, and the injected failure counts on Failing being the fifth.
    const AssembleRef box = containerObject(u"Box", pfw.root);
    const AssembleRef kept = manager->createAssembleProcess(u"Kept", box);
    const AssembleRef trashed = manager->createAssembleProcess(u"Trashed", box);
    trashed->setInTrashBin(true);
    const auto event = Host::StandInLoadEvent::create(u"Gravity", containerOf(box));
    // This record has no object behind it, so it appears in none of the expected lists, yet it
    // still takes the fourth place in the walk.
    ASSERT_TRUE(pfw.record(u"Bare", u"Test::Bare", false, containerOf(box)));
    const AssembleRef failing = manager->createAssembleProcess(u"Failing", box);

    using Walk = std::function<Objects(const ZORUString&)>;
    const Walk withoutTrashed = [&](const ZORUString& t) { return box->getChildrenOfType(t); };
    const Walk all = [&](const ZORUString& t) { return box->getAllChildrenOfType(t); };
    using Names = std::vector<std::string>;
    // An empty type name lets every type through. The last two rows differ from the real type name
    // in the case of one letter and expect nothing, so the comparison is case-sensitive.
    const struct {
        const char16_t* typeName;
        const Walk& walk;
        Names expected;
    } cases[] = {
        {u"", withoutTrashed, {"Kept", "Gravity"}},
        {u"", all, {"Kept", "Trashed", "Gravity"}},
        {u"Process::AssembleProcess", withoutTrashed, {"Kept"}},
        {u"Process::AssembleProcess", all, {"Kept", "Trashed"}},
        {u"Loads::LoadEvent", all, {"Gravity"}},
        {u"process::AssembleProcess", withoutTrashed, {}},
        {u"process::AssembleProcess", all, {}},
    };
    for (const auto& c : cases) {
        // The fifth child's object is the fifth the walk asks the factory for.
        calls.fail("getKAMObject", ZORResult_19_0(9, "no object today"), idOf(coreService), 1, 4);
        EXPECT_EQ(names(c.walk(c.typeName)), c.expected) << utf8(c.typeName);
        // A failure that a row did not use up would otherwise carry over and hit a child in the
        // next row.
        calls.clearFailures();
    }
    EXPECT_EQ(names(box->getChildrenOfType(u"Process::AssembleProcess")),
              (Names{"Kept", "Failing"}))
        << "the failing child is there when its object can be made";

    EXPECT_TRUE(kept->getChildrenOfType({}).empty()) << "no children: code 2020";
    // Having no children gives an empty list, but any other failure must not look like that: code
    // 7 is raised with the framework's own text.
    calls.fail("getChildren", ZORResult_19_0(7, "the children are away"),
               idOf(kept->getPFWObject()), 1);
    EXPECT_EQ(raisedText([&] { kept->getAllChildrenOfType({}); }),
              ZORResult_19_0(7, "the children are away").toString(0, 1));
}

TEST_F(HierarchyTest, FindChildByKindAndNameInAContainerOnly) {
    const AssembleRef box = containerObject(u"Box", pfw.root);
    const AssembleRef kept = manager->createAssembleProcess(u"Kept", box);
    const ZORUInt32 kind = kept->getTypeID();
    EXPECT_EQ(box->findChild(kind, u"Kept").get(), ObjectRef(kept).get());

    PersistentRecord none;
    // The expected text is taken from the framework by asking the box's record the same question,
    // so the test does not fix its wording. The check for emptiness below keeps two empty texts
    // from passing as equal.
    const std::string notFound = raisedText([&] { box->findChild(kind, u"Nope"); });
    EXPECT_EQ(notFound, containerOf(box)->findChild(kind, u"Nope", none).toString(0, 1));
    EXPECT_FALSE(notFound.empty());
    // Kept has a record, but one that cannot hold others, so the component refuses with a text of
    // its own. A released container gets the same text further down, and its type name is still
    // known without a record.
    EXPECT_EQ(raisedText([&] { kept->findChild(kind, u"Kept"); }),
              "Objects of type:  Process::AssembleProcess  do not have children");
    release(box);
    EXPECT_EQ(raisedText([&] { box->findChild(kind, u"Kept"); }),
              "Objects of type:  Process::AssembleProcess  do not have children")
        << "no record, no children";
}

TEST_F(HierarchyTest, RelatedObjectsAllOfATypeOrOfAKindInLinkOrder) {
    const AssembleRef source = create(u"Source");
    const AssembleRef assembly = create(u"Linked");
    const ObjectRef recorder = RecordingObject::create(u"Recorder", pfw.root);
    const auto bare = pfw.record(u"Bare", u"Test::Bare");
    link(source, assembly, 1);
    link(source, recorder, 2);
    // Bare is a record without an object, so the link() helper, which takes an object as target,
    // cannot be used.
    ASSERT_TRUE(bare->addBacklink(source->getPFWObject(), 3).isOk());

    using Names = std::vector<std::string>;
    // Unlike the children walks, which drop a record without an object, this list keeps an empty
    // element for it. Three links give three elements, in the order in which the links were made.
    EXPECT_EQ(names(source->getRelatedObjects()), (Names{"Linked", "Recorder", "-"}));
    EXPECT_EQ(names(source->getRelatedObjectsOfType(u"Process::AssembleProcess")), Names{"Linked"});
    EXPECT_EQ(names(source->getRelatedObjectsOfType(u"Test::Bare")), Names{"-"})
        << "a record of the type without an object stays in place";
    // A kind is a numeric id, here derived from a dotted type name. An id that no linked record
    // has gives an empty list and raises nothing.
    EXPECT_TRUE(source->getRelatedObjectsOfKind(Pfw::typeIdFor(u"Test.Nothing")).empty());
    ZORUInt32 recorderKind = 0;
    ASSERT_TRUE(recorder->getPFWObject()->getTypeID(recorderKind).isOk());
    EXPECT_EQ(names(source->getRelatedObjectsOfKind(recorderKind)), Names{"Recorder"});
    EXPECT_EQ(source->getLinkCount(), 3);
    // Positions start at 0, so position 2 holds the third key, 3, and position 3 is past the end
    // and raises.
    EXPECT_EQ(source->getLinkAt(2), 3u);
    EXPECT_FALSE(raisedText([&] { source->getLinkAt(3); }).empty());

    const ZORResult_19_0 refused(7, "links are away");
    calls.fail("getRelatedObjects", refused, idOf(source->getPFWObject()), 1);
    EXPECT_EQ(raisedText([&] { source->getRelatedObjects(); }), refused.toString(0, 1))
        << "a failed list is no empty list";
    // The failure is injected into getRelatedObjects although the test asks by type name: that
    // method fetches the whole list and filters it. Asking by kind uses a framework call of its
    // own, which is why the next block fails a different name.
    calls.fail("getRelatedObjects", refused, idOf(source->getPFWObject()), 1);
    EXPECT_EQ(raisedText([&] { source->getRelatedObjectsOfType(u"Test::Bare"); }),
              refused.toString(0, 1));
    calls.fail("getRelatedObjectsOfKind", refused, idOf(source->getPFWObject()), 1);
    EXPECT_EQ(raisedText([&] { source->getRelatedObjectsOfKind(recorderKind); }),
              refused.toString(0, 1));
    calls.fail("getLinkCount", refused, idOf(source->getPFWObject()), 1);
    // A failed count is answered as 0 and is not raised, in contrast to the lists above.
    EXPECT_EQ(source->getLinkCount(), 0);
}

TEST_F(HierarchyTest, TheNotifyBitOfALinkKeyIsSetAndClearedAloneOnBothSides) {
    const AssembleRef source = create(u"Source");
    const AssembleRef target = create(u"Target");
    // The notify bit is 0x80000000. Setting it turns 0x100000001 into 0x180000001. The key has one
    // bit above and one below it, so a change that cut the key to 32 bits or touched its
    // neighbours would show.
    link(source, target, 0x100000001ULL);
    const ZORUUID sourceGuid = source->getGUID();
    using Notes = std::vector<std::pair<ZORUUID, ZORUInt64>>;

    source->setLinkKeyFlag(target, 0x100000001ULL);
    EXPECT_EQ(source->getLinkAt(0), 0x180000001ULL);
    // The target's note of the link must carry the same key as the source's link. If one side were
    // changed alone, the two would no longer match.
    EXPECT_EQ(Pfw::backlinksOf(target->getPFWObject()), (Notes{{sourceGuid, 0x180000001ULL}}));
    // The link is named by its present key, so the call to clear the bit passes the value with the
    // bit set.
    source->clearLinkKeyFlag(target, 0x180000001ULL);
    EXPECT_EQ(source->getLinkAt(0), 0x100000001ULL);
    EXPECT_EQ(Pfw::backlinksOf(target->getPFWObject()), (Notes{{sourceGuid, 0x100000001ULL}}));

    // The target is linked, but under another key. The key must match as a whole, and a link that
    // is not found raises.
    EXPECT_FALSE(raisedText([&] { source->setLinkKeyFlag(target, 0x7); }).empty())
        << "no link under that key";
    EXPECT_EQ(raisedText([&] { source->setLinkKeyFlag(ObjectRef(), 1); }),
              "KAMObject::setLinkKeyFlag(): Invalid Input! A reference to another object is null");
    EXPECT_EQ(
        raisedText([&] { source->clearLinkKeyFlag(ObjectRef(), 1); }),
        "KAMObject::clearLinkKeyFlag(): Invalid Input! A reference to another object is null");
}

// Children and related objects of another component hear (the notifier's record, the link
// value, the flag) while the notifier's record is locked; the lock is free again afterwards,
// also when a receiver raises, which ends the walk.
TEST_F(HierarchyTest, NotificationsReachChildrenAndFlaggedLinksUnderTheRecordsLock) {
    const AssembleRef box = containerObject(u"Box", pfw.root);
    const PersistentRecord boxRecord = box->getPFWObject();
    const ZORUUID boxGuid = box->getGUID();
    // The children stand in the order First, Ignoring, Second. The steps below depend on First
    // being told before Second.
    const ObjectRef first = RecordingObject::create(u"First", containerOf(box));
    const AssembleRef assembly = manager->createAssembleProcess(u"Ignoring", box);
    const ObjectRef second = RecordingObject::create(u"Second", containerOf(box));
    const ZORUInt64 kind = Pfw::typeIdFor(u"Test.Recorder");

    box->notifyChildren();
    box->notifyChildrenWithFlag();
    // Each notice holds the notifier's GUID, the link value, the flag and whether the lock was
    // held. For a child the link value is the id of its kind. The two calls differ in the flag
    // alone.
    EXPECT_EQ(RecordingObject::of(first).notices,
              (std::vector<Notice>{{boxGuid, kind, false, true}, {boxGuid, kind, true, true}}));
    EXPECT_EQ(RecordingObject::of(second).notices, RecordingObject::of(first).notices);
    EXPECT_FALSE(Pfw::lockHeld(boxRecord));

    RecordingObject::of(first).raiseOnNotice = true;
    EXPECT_EQ(raisedText([&] { box->notifyChildren(); }),
              "RecordingObject::receiveNotification - refused");
    // First notes what it hears before it raises, so it counts three notices, while Second stays
    // at two.
    EXPECT_EQ(RecordingObject::of(first).notices.size(), 3u);
    EXPECT_EQ(RecordingObject::of(second).notices.size(), 2u) << "the walk ended";
    EXPECT_FALSE(Pfw::lockHeld(boxRecord));

    // A child whose object cannot be made is skipped, and the walk goes on.
    RecordingObject::of(first).raiseOnNotice = false;
    // The failure hits the first factory call, which is the one for First. It therefore stays at
    // three notices while Second goes from two to three.
    calls.fail("getKAMObject", ZORResult_19_0(9, "no object today"), idOf(coreService), 1);
    box->notifyChildren();
    EXPECT_EQ(RecordingObject::of(first).notices.size(), 3u);
    EXPECT_EQ(RecordingObject::of(second).notices.size(), 3u);

    // Related objects: only links with the notify bit, given without it and with no flag.
    const AssembleRef source = create(u"Source");
    const ObjectRef flagged = RecordingObject::create(u"Flagged", pfw.root);
    const ObjectRef plain = RecordingObject::create(u"Plain", pfw.root);
    // 0x80000005 has the notify bit, so Flagged is told, and the value it hears is 5, with the bit
    // taken off. Key 7 lacks the bit, so Plain hears nothing.
    link(source, flagged, 0x80000005ULL);
    link(source, plain, 7);
    source->notifyRelatedObjects();
    EXPECT_EQ(RecordingObject::of(flagged).notices,
              (std::vector<Notice>{{source->getGUID(), 5, false, true}}));
    EXPECT_TRUE(RecordingObject::of(plain).notices.empty());
    EXPECT_FALSE(Pfw::lockHeld(source->getPFWObject()));

    // Nobody to notify: code 2020. The children walks take no lock.
    create(u"Alone")->notifyChildren();
    const ObjectRef asked = RecordingObject::create(u"Asked", containerOf(box));
    box->getChildrenOfType({});
    // One entry, false: Asked was questioned once during the walk, and the parent's record was not
    // locked at that moment.
    EXPECT_EQ(RecordingObject::of(asked).parentLockedWhenAsked, std::vector<bool>{false});
}

// The parent is read while the record's lock is held, and the lock is free again afterwards;
// a failed answer is no parent.
TEST_F(HierarchyTest, TheParentIsReadUnderTheRecordsLockAndAFailedAnswerIsNone) {
    // Stands in front of the real record and notes, at the moment the parent is asked for, whether
    // the real record's lock is held. Checking after the call could not show this, as the lock is
    // free again by then.
    struct Noting : ForwardingRecord {
        using ForwardingRecord::ForwardingRecord;
        std::vector<bool> lockedWhenAsked;
        ZORResult_19_0 getParent(Record& parent) override {
            lockedWhenAsked.push_back(Pfw::lockHeld(behind()));
            return behind()->getParent(parent);
        }
    };
    const AssembleRef box = containerObject(u"Box", pfw.root);
    const DynamicRecord behind =
        pfw.record(u"Inner", u"Process::AssembleProcess", false, containerOf(box));
    const DynamicRecord front = ForwardingRecord::make<Noting>(behind);
    const AssembleRef inner = manager->wrapAssembleProcess(front);
    auto& noting = static_cast<Noting&>(*front.get());
    // Drops whatever was noted while the object was being wrapped, so the single entry expected
    // below belongs to the getParent call under test.
    noting.lockedWhenAsked.clear();
    EXPECT_EQ(inner->getParent().get(), ObjectRef(box).get());
    EXPECT_EQ(noting.lockedWhenAsked, std::vector<bool>{true});
    EXPECT_FALSE(Pfw::lockHeld(behind));

    // The failure is set on the record behind, which the forwarding one passes the call to. The
    // component turns it into a null parent and raises nothing, and the lock must be given back on
    // this path too.
    calls.fail("getParent", ZORResult_19_0(7, "the parent is away"), idOf(behind), 1);
    EXPECT_FALSE(inner->getParent());
    EXPECT_FALSE(Pfw::lockHeld(behind));
}

// A child's link value reaches it as the framework gave it, the notify bit included: only
// the related walk looks at that bit.
TEST_F(HierarchyTest, AChildHearsItsLinkValueWithTheNotifyBitAsItIs) {
    struct Flagging : ForwardingRecord {
        using ForwardingRecord::ForwardingRecord;
        ZORResult_19_0 getChildren(Sequence& children, ZORSequence<ZORUInt64>& values) override {
            const ZORResult_19_0 result = behind()->getChildren(children, values);
            ZORSequence<ZORUInt64> flagged;
            // Adds the notify bit to each link value and leaves the children and the result as
            // they were, so the bit is the sole difference the component can see.
            for (const ZORUInt64 value : values) flagged.append(value | 0x80000000ULL);
            values = flagged;
            return result;
        }
    };
    const DynamicRecord behind = pfw.record(u"Box", u"Process::AssembleProcess", true);
    const AssembleRef box = manager->wrapAssembleProcess(ForwardingRecord::make<Flagging>(behind));
    // The child is created in the record behind, which is where the forwarding record fetches its
    // children from.
    const ObjectRef child = RecordingObject::create(u"Child", Container(behind));
    box->notifyChildrenWithFlag();
    const std::vector<Notice>& notices = RecordingObject::of(child).notices;
    ASSERT_EQ(notices.size(), 1u);
    // The kind's id arrives with the bit still set. In the related walk the same bit decides who
    // is told and is then removed, as 0x80000005 became 5 in the test above.
    EXPECT_EQ(notices[0].value, Pfw::typeIdFor(u"Test.Recorder") | 0x80000000ULL);
    EXPECT_TRUE(notices[0].flag);
}

// A framework that answers one link value too many: the notifications raise before anyone
// hears of them; the children walks, which read no values, still answer.
TEST_F(HierarchyTest, ListsOfDifferentLengthsStopANotificationBeforeAnyoneIsTold) {
    struct Uneven : ForwardingRecord {
        using ForwardingRecord::ForwardingRecord;
        ZORResult_19_0 getChildren(Sequence& children, ZORSequence<ZORUInt64>& values) override {
            // The inner call fills values before padded runs, and padded takes values by
            // reference, so the extra entry lands at the end of the framework's answer.
            return padded(behind()->getChildren(children, values), values);
        }
        ZORResult_19_0 getRelatedList(Sequence& related, ZORSequence<ZORUInt64>& keys) override {
            return padded(behind()->getRelatedList(related, keys), keys);
        }
        static ZORResult_19_0 padded(ZORResult_19_0 result, ZORSequence<ZORUInt64>& values) {
            // The surplus value has the notify bit set, so it cannot drop out as an unflagged link
            // before the lengths are compared.
            values.append(0x80000000ULL);
            return result;
        }
    };
    const DynamicRecord behind = pfw.record(u"Box", u"Process::AssembleProcess", true);
    const AssembleRef box = manager->wrapAssembleProcess(ForwardingRecord::make<Uneven>(behind));
    const ObjectRef child = RecordingObject::create(u"Child", Container(behind));
    // This link has the notify bit, so the child would be told by the related walk if the lengths
    // were compared during the walk and not before it.
    link(box, child, 0x80000001ULL);

    const struct {
        std::function<void()> notify;
        const char* text;
    } cases[] = {
        {[&] { box->notifyChildren(); },
         "KAMObject::notifyChildren(): The persistence framework answered lists of different "
         "lengths"},
        {[&] { box->notifyChildrenWithFlag(); },
         "KAMObject::notifyChildrenWithFlag(): The persistence framework answered lists of "
         "different lengths"},
        {[&] { box->notifyRelatedObjects(); },
         "KAMObject::notifyRelatedObjects(): The persistence framework answered lists of "
         "different lengths"},
    };
    for (const auto& c : cases) EXPECT_EQ(raisedText(c.notify), c.text);
    EXPECT_TRUE(RecordingObject::of(child).notices.empty());
    EXPECT_FALSE(Pfw::lockHeld(behind));
    // The same uneven answer does no harm here, since this walk goes by the children alone.
    EXPECT_EQ(names(box->getChildrenOfType({})), std::vector<std::string>{"Child"});
}

// Each row fails several checks at once: the first in order raises, and the object stays
// where it was.
TEST_F(HierarchyTest, AMoveIsCheckedInOrderAndChangesNothingWhenRefused) {
    // The rows follow the order of the checks: null parent, parent that is no container, missing
    // record, object outside the working set, parent outside it, trash bin. All rows are trashed,
    // so each of the first five shows that its own check comes before the one for the trash bin,
    // and the last row leaves that check as the one to refuse.
    const struct {
        const char* what;
        bool nullParent, parentIsContainer, released, selfInWorkingSet, parentInWorkingSet, trashed;
        const char* text;
    } cases[] = {
        {"null parent, no record", true, true, true, false, false, true,
         "KAMObject::reParent(): Invalid Input! The reference to the new parent is null"},
        {"no container, not in the working set", false, false, false, false, false, true,
         "KAMObject::reParent(): Invalid Input! The specified parent is not a container"},
        {"no record", false, true, true, true, true, true,
         "KAMObject::isWorkingSetObject() was invoked on an invalid KAM proxy! This KAM object "
         "does not point to a valid PFW object and hence this method cannot determine the "
         "nature of this object."},
        {"not in the working set, nor the parent", false, true, false, false, false, true,
         "KAMObject::reParent(): Attempt to reparent an object that is in the ICM"},
        {"parent not in the working set", false, true, false, true, false, true,
         "KAMObject::reParent(): Attempt to reparent an object to a container in the ICM"},
        {"trashed", false, true, false, true, true, true,
         "KAMObject::reParent(): Attempt to reparent an object that is marked as being in the "
         "trash bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AssembleRef from = containerObject(u"From", pfw.root);
        const AssembleRef to =
            c.parentIsContainer ? containerObject(u"To", pfw.root) : create(u"To");
        const AssembleRef moved = manager->createAssembleProcess(u"Moved", from);
        // Taken before the release, because a released object no longer gives its record and the
        // test still has to ask where that record stands.
        const PersistentRecord record = moved->getPFWObject();
        ASSERT_TRUE(Pfw::setWorkingSet(record, c.selfInWorkingSet).isOk());
        ASSERT_TRUE(Pfw::setWorkingSet(to->getPFWObject(), c.parentInWorkingSet).isOk());
        moved->setInTrashBin(c.trashed);
        // The release comes last: the steps before it prepare the object through its record, which
        // it then no longer has.
        if (c.released) release(moved);
        EXPECT_EQ(raisedText([&] { moved->reParent(c.nullParent ? ObjectRef() : ObjectRef(to)); }),
                  c.text);
        PersistentRecord parent;
        // The record is asked directly. A released object would answer with no parent, whether or
        // not the record had moved.
        ASSERT_TRUE(record->getParent(parent).isOk());
        EXPECT_EQ(parent.get(), from->getPFWObject().get());
    }

    const AssembleRef from = containerObject(u"From", pfw.root);
    const AssembleRef to = containerObject(u"To", pfw.root);
    const AssembleRef moved = containerObject(u"Moved", from);
    moved->reParent(to);
    EXPECT_EQ(moved->getParent().get(), ObjectRef(to).get());
    EXPECT_TRUE(from->getChildrenOfType({}).empty());

    // Moved was made as a container so that it can hold Below. Moving it into its own child passes
    // the component's checks, and the framework refuses. The expected text comes from making the
    // same call on the record, and the last check covers both attempts.
    const AssembleRef below = containerObject(u"Below", moved);
    const std::string intoItsChild = raisedText([&] { moved->reParent(below); });
    EXPECT_EQ(intoItsChild, moved->getPFWObject()->reParent(containerOf(below)).toString(0, 1))
        << "the framework's refusal";
    EXPECT_EQ(moved->getParent().get(), ObjectRef(to).get());
}

TEST_F(HierarchyTest, SafeModeDeletesWhatOnlyTheCallerHolds) {
    // The object to delete is handed in as the caller holds it: one reference of its own.
    const AssembleRef x = create(u"X");
    {
        // The object goes straight from create into this one reference. Keeping create's result in
        // a variable of its own would add a second reference, and safe mode would refuse.
        const ObjectRef once(create(u"Once"));
        const ZORUUID guid = once->getGUID();
        x->deleteObject(once, true);
        EXPECT_FALSE(found(guid));
    }
    {
        const ObjectRef twice(create(u"Twice"));
        // This second reference is never used again. It is there to raise the count above the
        // caller's own.
        const ObjectRef other = twice;
        EXPECT_EQ(raisedText([&] { x->deleteObject(twice, true); }),
                  "Safe Mode: The object  Twice  cannot be deleted. It has other references");
        EXPECT_TRUE(found(twice->getGUID()));
        twice->setName(u"");
        EXPECT_EQ(raisedText([&] { x->deleteObject(twice, true); }),
                  "Safe Mode: The object   cannot be deleted. It has other references");
        const ObjectRef third = twice;
        const ZORUUID guid = twice->getGUID();
        // Three references are held by now, and the record is deleted all the same. The GUID was
        // read beforehand so that the model can be asked about it afterwards.
        x->deleteObject(twice, false);
        EXPECT_FALSE(found(guid)) << "without safe mode, whatever the count";
    }
    // A null object is passed over without raising, even in safe mode, and must not be taken to
    // mean x itself.
    x->deleteObject(ObjectRef(), true);
    EXPECT_TRUE(found(x->getGUID()));
    EXPECT_EQ(utf8(x->getName()), "X") << "x deleted another object and stays whole";

    const ObjectRef released(create(u"Released"));
    const ZORUUID guid = released->getGUID();
    release(released);
    // Safe mode is off here, so the refusal comes from the missing record and not from the count.
    // The record itself stays in the model.
    EXPECT_EQ(raisedText([&] { x->deleteObject(released, false); }),
              "KAMObject::deleteObject(): Invalid Input! The object to delete holds no PFW object");
    EXPECT_TRUE(found(guid));
}

// A and its sibling of the same name and class; B refers to A (with the note on A), A links
// to B, B links to C too. Deleting A through B leaves B as it was but for the notes naming A;
// A's object answers while it is held and ends, with its record, at its last release.
TEST_F(HierarchyTest, DeletionLosesAndDanglesNothing) {
    // The weak references and the GUID live outside the block, so they can be checked after the
    // block's strong references to A have ended.
    ZORWeakReference aTie, aRecord;
    ZORUUID aGuid{};
    const AssembleRef home = containerObject(u"Home", pfw.root);
    const AssembleRef b = manager->createAssembleProcess(u"B", home);
    const AssembleRef c = manager->createAssembleProcess(u"C", home);
    const ZORUUID bGuid = b->getGUID();
    {
        AssembleRef a = manager->createAssembleProcess(u"A", home);
        const AssembleRef sibling = manager->createAssembleProcess(u"A", home);
        aGuid = a->getGUID();
        aTie = ZORWeakReference(a);
        aRecord = ZORWeakReference(a->getPFWObject());
        // The links run B to A, A to B and B to C. Deletion must remove the first two from B's
        // side, as a link and as a note, and leave the third whole at both ends.
        link(b, a, 9);
        link(a, b, 4);
        link(b, c, 8);
        // Gives B some state of its own, since the deletion is asked of B and must not reset the
        // object that carries it out.
        b->setPartName(u"Wing");
        b->setMarked();

        b->deleteObject(a, false);

        EXPECT_EQ(utf8(b->getPartName()), "Wing");
        EXPECT_TRUE(b->isSetPartName());
        EXPECT_TRUE(b->isMarked());
        EXPECT_EQ(names(b->getRelatedObjects()), std::vector<std::string>{"C"});
        EXPECT_TRUE(Pfw::backlinksOf(b->getPFWObject()).empty()) << "the note naming A is gone";
        EXPECT_EQ(Pfw::backlinksOf(c->getPFWObject()),
                  (std::vector<std::pair<ZORUUID, ZORUInt64>>{{bGuid, 8}}));
        // Two records shared the name A. Opening by name must now give the sibling, which a
        // leftover entry for the deleted one would prevent.
        EXPECT_EQ(manager->openAssembleProcess(u"A", home).get(), sibling.get());
        EXPECT_FALSE(found(aGuid));
        EXPECT_EQ(names(home->getAllChildrenOfType({})), (std::vector<std::string>{"B", "C", "A"}));
        // The name A in the list could belong to either object, so the third child is also
        // compared by identity.
        EXPECT_EQ(home->getAllChildrenOfType({}).at(2).get(), ObjectRef(sibling).get());
        EXPECT_EQ(utf8(a->getName()), "A") << "the object answers while it is held";
        EXPECT_EQ(a->getGUID(), aGuid);
    }
    EXPECT_TRUE(aTie.expired());
    EXPECT_TRUE(aRecord.expired());
    // The cache must not keep an entry for an object that has ended. B's one remaining link,
    // checked next, is the one to C.
    EXPECT_TRUE(cached(aGuid).isEmpty());
    EXPECT_EQ(b->getLinkCount(), 1);

    // A container under live child objects: the children go with it.
    ZORWeakReference childTie, childRecord;
    {
        const AssembleRef box = containerObject(u"Box", pfw.root);
        const AssembleRef child = manager->createAssembleProcess(u"Child", box);
        // The links join the child and B, not the box. Deleting the box therefore has to clear
        // links in both directions for a record that was never named in the call.
        link(child, b, 3);
        link(b, child, 2);
        const ZORUUID childGuid = child->getGUID();
        childTie = ZORWeakReference(child);
        childRecord = ZORWeakReference(child->getPFWObject());
        b->deleteObject(box, false);
        EXPECT_FALSE(found(childGuid));
        EXPECT_EQ(names(b->getRelatedObjects()), std::vector<std::string>{"C"});
        EXPECT_TRUE(Pfw::backlinksOf(b->getPFWObject()).empty());
        // The child's object is still held here, so it goes on answering its name although its
        // record has left the model. After the block, both must be gone.
        EXPECT_EQ(utf8(child->getName()), "Child");
        EXPECT_FALSE(child->getParent()) << "a deleted record has no parent";
    }
    EXPECT_TRUE(childTie.expired());
    EXPECT_TRUE(childRecord.expired());
}

}  // namespace
