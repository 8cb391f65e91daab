// The shape of a model: identity, finding records, children and links with their answers
// when there is nothing to list, tags and flags, moves and deletion, locks, lifetime.
#include <ZOR/ZORWeakReference.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "PfwTestSupport.h"

using namespace ZOR;
using namespace ZOR::Test;

namespace {

// The query's strings stay empty. A search that carries extra strings is refused as not supported,
// so helpers and tests start from this plain form.
CAE::DPOQueryRecord query(const ZORUString& name, const ZORUString& className) {
    CAE::DPOQueryRecord q;
    q.name = name;
    q.typeName = className;
    return q;
}

// The names of the records a search finds, in order.
std::vector<std::string> found(const ContainerRef& c, const ZORUString& name,
                               const ZORUString& className) {
    // The checks here are EXPECT and not ASSERT, since a fatal assertion returns without a value
    // and cannot be used in a function that returns one.
    ZORSequence<DynamicRef> records;
    EXPECT_TRUE(ok(c->findObjects(query(name, className), records)));
    std::vector<std::string> names;
    for (const DynamicRef& r : records) {
        ZORUString n, cls;
        EXPECT_TRUE(ok(r->getName(n)));
        EXPECT_TRUE(ok(r->getClassName(cls)));
        // A record of another class in the result is reported here, so callers need to compare
        // names alone.
        EXPECT_EQ(cls, className);
        names.push_back(utf8(n));
    }
    return names;
}

// The class name uses "::" and the type name uses a dot, and the type ID belongs to the dotted
// form. Code that looks a record up by type ID must therefore pass "Process.AssembleProcess", not
// the class name. Renaming the record changes neither.
TEST(RecordIdentity, TheClassAndTypeGivenAtCreationAreKept) {
    PfwModel m;
    const DynamicRef r = m.record(u"Asm", u"Process::AssembleProcess");
    ZORUString className, typeName;
    ZORUInt32 typeId = 0;
    ASSERT_TRUE(ok(r->getClassName(className)));
    ASSERT_TRUE(ok(r->getTypeName(typeName)));
    ASSERT_TRUE(ok(r->getTypeID(typeId)));
    EXPECT_EQ(utf8(className), "Process::AssembleProcess");
    EXPECT_EQ(utf8(typeName), "Process.AssembleProcess");
    EXPECT_NE(typeId, 0u);
    EXPECT_EQ(typeId, Pfw::typeIdFor(u"Process.AssembleProcess"));
    // The ID maps back to its name, so the pair works in both directions.
    EXPECT_EQ(utf8(Pfw::typeNameFor(typeId)), "Process.AssembleProcess");
    ASSERT_TRUE(ok(r->setName(u"Renamed", 0)));
    ASSERT_TRUE(ok(r->getClassName(className)));
    EXPECT_EQ(utf8(className), "Process::AssembleProcess");
}

// Fifty records share one name, so uniqueness cannot come from the name. A repeated ID or GUID
// would be swallowed by its set and leave fewer than 50 entries.
TEST(RecordIdentity, ObjectIdsAndGuidsAreUnique) {
    PfwModel m;
    std::set<ZORUInt64> oids;
    std::set<ZORUUID> guids;
    for (int i = 0; i < 50; ++i) {
        const DynamicRef r = m.record(u"R");
        ZORUInt64 oid = 0;
        ZORUUID guid;
        ASSERT_TRUE(ok(r->getOID(oid)));
        ASSERT_TRUE(ok(r->getGUID(guid)));
        EXPECT_NE(oid, 0u);
        // The version digit of a GUID sits in bits 12 to 15 of the high half. With low bits
        // 0x4abc, shifting by 12 gives 4, the version for random GUIDs.
        EXPECT_EQ((guid.hi >> 12) & 0xf, 4u) << "a random GUID";
        oids.insert(oid);
        guids.insert(guid);
    }
    EXPECT_EQ(oids.size(), 50u);
    EXPECT_EQ(guids.size(), 50u);
}

// Three of the four records share a name and two of those share a class as well, so name and class
// must both match for a record to be found. The fourth record is a container, and it is found like
// a plain one.
TEST(ContainerSearch, FindsByNameAndClassInTheOrderTheRecordsCameIn) {
    PfwModel m;
    m.record(u"P1", u"Process::A");
    m.record(u"P1", u"Process::B");
    m.record(u"P2", u"Process::A");
    const DynamicRef second = m.record(u"P1", u"Process::A", true);
    ASSERT_TRUE(ok(second->setStringAttribute(u"Tag", u"second")));

    EXPECT_EQ(found(m.root, u"P1", u"Process::A"), (std::vector<std::string>{"P1", "P1"}));
    EXPECT_EQ(found(m.root, u"P1", u"Process::B"), std::vector<std::string>{"P1"});
    EXPECT_EQ(found(m.root, u"P2", u"Process::A"), std::vector<std::string>{"P2"});
    EXPECT_TRUE(found(m.root, u"P2", u"Process::B").empty());
    EXPECT_TRUE(found(m.root, u"p1", u"Process::A").empty()) << "names match exactly";
    EXPECT_TRUE(found(m.root, u"P1", u"Process::a").empty()) << "class names match exactly";

    ZORSequence<DynamicRef> records;
    ASSERT_TRUE(ok(m.root->findObjects(query(u"P1", u"Process::A"), records)));
    ZORUString tag;
    // The tagged record was created last, so position 1 shows that the results follow creation
    // order; the names alone, both P1, could not tell.
    ASSERT_TRUE(ok(records.at(1)->getStringAttribute(u"Tag", tag)));
    EXPECT_EQ(utf8(tag), "second");

    // A condition the search does not handle is refused instead of being ignored, which would
    // return too many records.
    CAE::DPOQueryRecord narrower = query(u"P1", u"Process::A");
    narrower.strings.append(u"more");
    EXPECT_TRUE(fails(m.root->findObjects(narrower, records), CAE::kNotSupported));
}

// The search must follow the record's present name and place. After the rename the old name finds
// nothing, after the move the old container finds nothing, and after the deletion the new
// container finds nothing either.
TEST(ContainerSearch, FollowsRenamesMovesAndDeletion) {
    PfwModel m;
    const DynamicRef a = m.record(u"A", u"Process::X");
    const ContainerRef box = m.record(u"Box", u"Test::Box", true);
    ASSERT_TRUE(ok(a->setName(u"B", 0)));
    EXPECT_TRUE(found(m.root, u"A", u"Process::X").empty());
    EXPECT_EQ(found(m.root, u"B", u"Process::X").size(), 1u);

    ASSERT_TRUE(ok(a->reParent(box)));
    EXPECT_TRUE(found(m.root, u"B", u"Process::X").empty());
    EXPECT_EQ(found(box, u"B", u"Process::X").size(), 1u);

    ASSERT_TRUE(ok(a->deleteObject()));
    EXPECT_TRUE(found(box, u"B", u"Process::X").empty());
}

// Records of one name leave and rejoin the list of that name from any place in it: a rename
// (even to the same name) puts a record last, a deletion takes it out, the others keep their
// order.
TEST(ContainerSearch, RecordsOfOneNameKeepTheirOrderAsOthersLeaveAndReturn) {
    PfwModel m;
    std::vector<DynamicRef> made;
    for (const char16_t* tag : {u"1", u"2", u"3", u"4"}) {
        made.push_back(m.record(u"P", u"Process::A"));
        ASSERT_TRUE(ok(made.back()->setStringAttribute(u"Tag", tag)));
    }
    // Joins the tags of the found records into one string, so that their order can be compared at
    // a glance. The names are all P and would not show it.
    const auto tags = [&] {
        ZORSequence<DynamicRef> records;
        EXPECT_TRUE(ok(m.root->findObjects(query(u"P", u"Process::A"), records)));
        std::string order;
        for (const DynamicRef& r : records) {
            ZORUString tag;
            EXPECT_TRUE(ok(r->getStringAttribute(u"Tag", tag)));
            order += utf8(tag);
        }
        return order;
    };
    // The record tagged 2 is renamed to the name it already has, and moves from second place to
    // last: 1234 becomes 1342.
    ASSERT_TRUE(ok(made[1]->setName(u"P", 0)));
    EXPECT_EQ(tags(), "1342");
    // Leaving from the front of the list: 1342 becomes 342.
    ASSERT_TRUE(ok(made[0]->setName(u"Q", 0)));
    EXPECT_EQ(tags(), "342");
    // Leaving from the end: 342 becomes 34.
    ASSERT_TRUE(ok(made[1]->deleteObject()));
    EXPECT_EQ(tags(), "34");
    // The record tagged 1 comes back under its old name but not to its old place, so it joins
    // behind the others: 341.
    ASSERT_TRUE(ok(made[0]->setName(u"P", 0)));
    EXPECT_EQ(tags(), "341");
    // First the record in the middle goes and then the one in front, which leaves the single
    // record tagged 1.
    ASSERT_TRUE(ok(made[3]->deleteObject()));
    ASSERT_TRUE(ok(made[2]->deleteObject()));
    EXPECT_EQ(tags(), "1");
    ASSERT_TRUE(ok(made[0]->deleteObject()));
    EXPECT_EQ(tags(), "");
    // The last record spent some time under the name Q, and nothing of it may remain there after
    // it returned to P and was deleted.
    EXPECT_EQ(found(m.root, u"Q", u"Process::A").size(), 0u);
}

// Two children share the name C, and the one of the other type was created first. The lookup must
// pass over it by type ID instead of stopping at the first matching name.
TEST(ContainerSearch, FindChildByKindAndName) {
    PfwModel m;
    m.record(u"C", u"Test::One");
    const PersistentRef two = m.record(u"C", u"Test::Two");
    PersistentRef child;
    ASSERT_TRUE(ok(m.root->findChild(Pfw::typeIdFor(u"Test.Two"), u"C", child)));
    EXPECT_EQ(child.get(), two.get());
    // Each failing lookup gets one half of the key right: here the type exists but the name does
    // not, and next the name exists but the type does not.
    EXPECT_TRUE(fails(m.root->findChild(Pfw::typeIdFor(u"Test.Two"), u"D", child), CAE::kNotFound));
    EXPECT_TRUE(
        fails(m.root->findChild(Pfw::typeIdFor(u"Test.Three"), u"C", child), CAE::kNotFound));
}

// An empty list is answered with the result code 2020 and not with success and zero entries.
// Callers have to tell this code from a real failure, and must not read the outputs after it.
TEST(NothingToList, ChildrenAndRelatedListsAnswer2020WhenEmpty) {
    PfwModel m;
    const ContainerRef box = m.record(u"Box", u"Test::Box", true);
    const DynamicRef leaf = m.record(u"Leaf");
    // The outputs are filled beforehand, so that a call which cleared them before answering 2020
    // would be noticed.
    CAE::PersistentObjectSequence records;
    records.append(leaf);
    ZORSequence<ZORUInt64> values;
    values.append(99);

    EXPECT_TRUE(fails(box->getChildren(records, values), 2020));
    EXPECT_TRUE(fails(leaf->getChildren(records, values), 2020)) << "a record that holds none";
    EXPECT_TRUE(fails(leaf->getRelatedList(records, values), 2020));
    EXPECT_EQ(records.length(), 1u) << "outputs are left as they were";

    const DynamicRef inBox = m.record(u"In", u"Test::Inner", false, box);
    ASSERT_TRUE(ok(box->getChildren(records, values)));
    ASSERT_EQ(records.length(), 1u);
    EXPECT_EQ(records.at(0).get(), PersistentRef(inBox).get());
    // For children, the second output carries the type ID of each child, in step with the records.
    EXPECT_EQ(elements(values), std::vector<ZORUInt64>{Pfw::typeIdFor(u"Test.Inner")});

    // A link is made on its target and names its source, so this call on inBox gives leaf a
    // related record. For related lists the second output carries the link's key, here 5.
    ASSERT_TRUE(ok(inBox->addBacklink(leaf, 5)));
    ASSERT_TRUE(ok(leaf->getRelatedList(records, values)));
    EXPECT_EQ(elements(values), std::vector<ZORUInt64>{5});
    CAE::PersistentObjectSequence targets;
    targets.append(inBox);
    // Cleaning up runs from the source's side and takes the targets whose links are to go. With
    // its one link gone, leaf is back to answering 2020.
    ASSERT_TRUE(ok(leaf->cleanupBacklinks(targets)));
    EXPECT_TRUE(fails(leaf->getRelatedList(records, values), 2020));
}

// A link has two ends: the target holds a note made of the source's GUID and the key, and the
// source counts the link and can read its key by position. The test changes links from either end
// and checks that the other end follows.
TEST(Links, BacklinksAreAMultisetPerTargetAndTheSourceSeesTheLinks) {
    PfwModel m;
    const DynamicRef source = m.record(u"Source");
    const DynamicRef target = m.record(u"Target", u"Test::Target");
    const DynamicRef other = m.record(u"Other");
    ZORUUID sourceGuid;
    ASSERT_TRUE(ok(source->getGUID(sourceGuid)));

    ASSERT_TRUE(ok(target->addBacklink(source, 9)));
    ASSERT_TRUE(ok(target->addBacklink(source, 9)));
    // This key has bit 31 set, so it would not come back equal if it passed through a signed
    // 32-bit value on the way.
    ASSERT_TRUE(ok(other->addBacklink(source, 0x80000001ULL)));
    using Notes = std::vector<std::pair<ZORUUID, ZORUInt64>>;
    EXPECT_EQ(Pfw::backlinksOf(target), (Notes{{sourceGuid, 9}, {sourceGuid, 9}}));
    ZORInt32 count = 0;
    ASSERT_TRUE(ok(source->getLinkCount(count)));
    EXPECT_EQ(count, 3);
    ZORUInt64 key = 0;
    // Positions start at 0 and follow the order of creation: 9, 9, 0x80000001. Position 3 is one
    // past the end and is refused.
    ASSERT_TRUE(ok(source->getLinkAt(2, key)));
    EXPECT_EQ(key, 0x80000001ULL);
    EXPECT_TRUE(fails(source->getLinkAt(3, key), CAE::kInvalidArgument));

    CAE::PersistentObjectSequence related;
    ASSERT_TRUE(ok(source->getRelatedObjectsOfKind(Pfw::typeIdFor(u"Test.Target"), related)));
    // The two links to one target list that target twice; the records are not merged.
    EXPECT_EQ(related.length(), 2u);
    ASSERT_TRUE(ok(source->getRelatedObjects(related)));
    EXPECT_EQ(related.length(), 3u);

    // One call takes away one of the two equal notes, not both.
    ASSERT_TRUE(ok(target->removeBacklink(source, 9)));
    EXPECT_EQ(Pfw::backlinksOf(target), (Notes{{sourceGuid, 9}}));
    ASSERT_TRUE(ok(target->removeBacklink(source, 4))) << "removing a note that is not there";
    EXPECT_EQ(Pfw::backlinksOf(target).size(), 1u);

    // The link is found by target and old key, and its key is replaced: 0x80000001 becomes 1 in
    // the target's note. The same call again finds no link with the old key and fails.
    ASSERT_TRUE(ok(source->setLinkKeyFlags(other, 0x80000001ULL, 1)));
    EXPECT_EQ(Pfw::backlinksOf(other), (Notes{{sourceGuid, 1}}));
    EXPECT_TRUE(fails(source->setLinkKeyFlags(other, 0x80000001ULL, 1), CAE::kNotFound));

    CAE::PersistentObjectSequence targets;
    targets.append(target);
    // An empty entry and a repeated target are put in on purpose; the cleanup must step over both
    // and still succeed.
    targets.append(PersistentRef());
    targets.append(target);
    ASSERT_TRUE(ok(source->cleanupBacklinks(targets)));
    EXPECT_TRUE(Pfw::backlinksOf(target).empty());
    ASSERT_TRUE(ok(source->getLinkCount(count)));
    // Of three links, one was removed singly and one by the cleanup, which leaves the link to
    // other.
    EXPECT_EQ(count, 1);
}

// Unlike backlinks, dependency links hold a record once. The list a, b, a is stored as a, b, in
// the order of first appearance, and removing a record that is no longer there succeeds.
TEST(Links, DependencyLinksAreASetOfRecords) {
    PfwModel m;
    const DynamicRef r = m.record(u"R");
    const DynamicRef a = m.record(u"A");
    const DynamicRef b = m.record(u"B");
    ZORUUID ga, gb;
    ASSERT_TRUE(ok(a->getGUID(ga)));
    ASSERT_TRUE(ok(b->getGUID(gb)));
    CAE::PersistentObjectSequence list;
    list.append(a);
    list.append(b);
    list.append(a);
    ASSERT_TRUE(ok(r->addDependencyLink(list)));
    EXPECT_EQ(Pfw::dependencyLinksOf(r), (std::vector<ZORUUID>{ga, gb}));
    CAE::PersistentObjectSequence justA;
    justA.append(a);
    ASSERT_TRUE(ok(r->removeDependencyLink(justA)));
    ASSERT_TRUE(ok(r->removeDependencyLink(justA)));
    EXPECT_EQ(Pfw::dependencyLinksOf(r), std::vector<ZORUUID>{gb});
}

// The owner finds an appendage by its type ID, and the appendage answers with its owner. A record
// that is nobody's appendage gives itself as the owner, so callers get a record in either case.
TEST(Appendages, AreFoundByTypeAndKnowTheirOwner) {
    PfwModel m;
    const DynamicRef owner = m.record(u"Owner");
    const DynamicRef appendage = m.record(u"Owner_Part", u"Simulation::ObjectAppendage");
    const ZORUInt32 type = Pfw::typeIdFor(u"Simulation.ObjectAppendage");
    // Starts as true, so that the first answer of false has to be written by the call.
    bool has = true;
    ASSERT_TRUE(ok(owner->hasAppendageOfType(type, has)));
    EXPECT_FALSE(has);
    PersistentRef found;
    EXPECT_TRUE(fails(owner->getAppendageOfType(type, found), CAE::kNotFound));

    ASSERT_TRUE(
        ok(owner->addAppendage(ZORSmartPointer<CAE::IObjectAppendageInterface>(appendage))));
    ASSERT_TRUE(ok(owner->hasAppendageOfType(type, has)));
    EXPECT_TRUE(has);
    ASSERT_TRUE(ok(owner->getAppendageOfType(type, found)));
    EXPECT_EQ(found.get(), PersistentRef(appendage).get());
    PersistentRef ownerOf;
    ASSERT_TRUE(ok(appendage->getOwnerObject(ownerOf)));
    EXPECT_EQ(ownerOf.get(), PersistentRef(owner).get());
    ASSERT_TRUE(ok(owner->getOwnerObject(ownerOf)));
    EXPECT_EQ(ownerOf.get(), PersistentRef(owner).get()) << "any other record owns itself";

    // An appendage has one owner at a time. Attaching it to a second record is refused while the
    // first still has it.
    const DynamicRef second = m.record(u"Second");
    EXPECT_TRUE(
        fails(second->addAppendage(ZORSmartPointer<CAE::IObjectAppendageInterface>(appendage)),
              CAE::kRefused));
}

// Reading or removing a missing tag is a failure, not an empty value. The 5 placed in the value
// beforehand shows that a failed read leaves the caller's variable alone.
TEST(Tags, AMissingTagIsAnErrorAndReferencesTravelAsRecords) {
    PfwModel m;
    const DynamicRef r = m.record(u"R");
    const DynamicRef target = m.record(u"T");
    ZORAny_19_0 value;
    value <<= ZORInt32(5);
    EXPECT_TRUE(fails(r->getTag(u"Missing", value), CAE::kNotFound));
    EXPECT_TRUE(fails(r->removeTag(u"Missing"), CAE::kNotFound));
    ZORInt32 kept = 0;
    EXPECT_TRUE(value >>= kept);
    EXPECT_EQ(kept, 5) << "a failed read leaves the value";

    ASSERT_TRUE(ok(r->setTag(u"Number", value, false)));
    ASSERT_TRUE(ok(r->setTag(u"Store", referenceValue(target), false)));
    // Setting a tag that exists replaces its value: Number goes from 5 to 6, and the list still
    // has two names with Number first.
    ASSERT_TRUE(ok(r->setTag(u"Number", value <<= ZORInt32(6), false)));

    ZORSequence<ZORUString> names;
    ZORSequence<ZORAny_19_0> values;
    ASSERT_TRUE(ok(r->getTags(names, values)));
    EXPECT_EQ(elements(names), (std::vector<ZORUString>{u"Number", u"Store"}));
    ASSERT_TRUE(values.at(0) >>= kept);
    EXPECT_EQ(kept, 6);

    ZORAny_19_0 back;
    ASSERT_TRUE(ok(r->getTag(u"Store", back)));
    // The reference comes back as the same object that was stored, compared by pointer.
    EXPECT_EQ(heldService(back), target.getService());
    ASSERT_TRUE(ok(r->removeTag(u"Store")));
    EXPECT_TRUE(fails(r->getTag(u"Store", back), CAE::kNotFound));
}

// The flags are numbered 0 to 15, and 16 is refused for reading and writing alike.
TEST(RecordState, SixteenFlagsRevisionAndTimeStamps) {
    PfwModel m;
    const DynamicRef r = m.record(u"R");
    bool value = true;
    ASSERT_TRUE(ok(r->getFlag(15, value)));
    EXPECT_FALSE(value);
    ASSERT_TRUE(ok(r->setFlag(0, true)));
    ASSERT_TRUE(ok(r->setFlag(3, true)));
    ASSERT_TRUE(ok(r->setFlag(0, false)));
    // Flag 0 was set and cleared again while 3 stayed set, so a write that touched its neighbours
    // would show up somewhere in this loop.
    for (ZORUInt16 i = 0; i < 16; ++i) {
        ASSERT_TRUE(ok(r->getFlag(i, value)));
        EXPECT_EQ(value, i == 3) << i;
    }
    EXPECT_TRUE(fails(r->setFlag(16, true), CAE::kInvalidArgument));
    EXPECT_TRUE(fails(r->getFlag(16, value), CAE::kInvalidArgument));

    // The variables start at values other than the expected 0, so a getter that wrote nothing
    // would fail the check.
    ZORUInt32 revision = 1;
    ASSERT_TRUE(ok(r->getRevision(revision)));
    EXPECT_EQ(revision, 0u);
    // The largest 32-bit value is kept as it is: setting a revision neither counts up nor wraps
    // round to 0.
    ASSERT_TRUE(ok(r->setRevision(0xFFFFFFFFu)));
    ASSERT_TRUE(ok(r->getRevision(revision)));
    EXPECT_EQ(revision, 0xFFFFFFFFu) << "stored as given";

    ZORUInt64 first = 1, second = 0;
    ASSERT_TRUE(ok(r->getTimeStamp(first)));
    EXPECT_EQ(first, 0u);
    ASSERT_TRUE(ok(r->updateTimeStamp()));
    ASSERT_TRUE(ok(r->getTimeStamp(first)));
    // Another record is stamped in between. The next stamp must still be strictly greater than the
    // first, even though the calls follow each other closely.
    ASSERT_TRUE(ok(m.record(u"S")->updateTimeStamp()));
    ASSERT_TRUE(ok(r->updateTimeStamp()));
    ASSERT_TRUE(ok(r->getTimeStamp(second)));
    EXPECT_GT(second, first);
    // A stamp can also be set directly, and then reads back exactly as given.
    ASSERT_TRUE(ok(r->setTimeStamp(42)));
    ASSERT_TRUE(ok(r->getTimeStamp(second)));
    EXPECT_EQ(second, 42u);
}

// The three texts go in as name, directory and file, but getModelDirectory hands them out as name,
// file and directory. Since all are strings, a mix-up would compile.
TEST(ModelShape, ParentsContainersAndTheModel) {
    PfwModel m({u"Bridge", u"/data/bridge", u"bridge.model"});
    const ContainerRef box = m.record(u"Box", u"Test::Box", true);
    const DynamicRef leaf = m.record(u"Leaf", u"Test::Leaf", false, box);

    PersistentRef parent, model;
    ASSERT_TRUE(ok(leaf->getParent(parent)));
    EXPECT_EQ(parent.get(), PersistentRef(box).get());
    ASSERT_TRUE(ok(leaf->getModel(model)));
    EXPECT_EQ(model.get(), PersistentRef(m.root).get());
    ContainerRef container;
    ASSERT_TRUE(ok(leaf->getContainer(container)));
    EXPECT_EQ(container.get(), box.get());
    PersistentRef referencing;
    ASSERT_TRUE(ok(leaf->getReferencingContainer(box, referencing)));
    EXPECT_EQ(referencing.get(), PersistentRef(box).get());
    // The call confirms a container that holds the record directly. The root holds leaf through
    // box and is answered with not found.
    EXPECT_TRUE(fails(leaf->getReferencingContainer(m.root, referencing), CAE::kNotFound));

    // The root has no parent and no container, which is a success with an empty reference and not
    // an error. Both variables held the box before, so the calls must have emptied them.
    ASSERT_TRUE(ok(m.root->getParent(parent)));
    EXPECT_TRUE(parent.isEmpty());
    ASSERT_TRUE(ok(DynamicRef(m.root)->getContainer(container)));
    EXPECT_TRUE(container.isEmpty());

    bool isContainer = true;
    ASSERT_TRUE(ok(leaf->isContainer(isContainer)));
    EXPECT_FALSE(isContainer);
    EXPECT_TRUE(ContainerRef(ZORSmartPointer<CAE::IModelInterface>(m.model)));
    // Narrowing leaves the reference empty when the object lacks the interface, so callers can
    // test for a container this way.
    ContainerRef notOne;
    notOne.narrow(leaf.getService(), false);
    EXPECT_TRUE(notOne.isEmpty()) << "a plain record offers no container view";

    ZORUString name, file, directory;
    ASSERT_TRUE(ok(m.model->getModelDirectory(name, file, directory)));
    EXPECT_EQ(utf8(name), "Bridge");
    EXPECT_EQ(utf8(file), "bridge.model");
    EXPECT_EQ(utf8(directory), "/data/bridge");
}

// Two kinds of answer are kept apart: a move that would damage the tree is refused, while a target
// that is empty or belongs to another model is an invalid argument.
TEST(ModelShape, MovesThatWouldBreakTheTreeAreRefused) {
    PfwModel m, other;
    const ContainerRef outer = m.record(u"Outer", u"Test::Box", true);
    const ContainerRef inner = m.record(u"Inner", u"Test::Box", true, outer);
    const DynamicRef leaf = m.record(u"Leaf");

    // Inner lies in outer, so this move would close a ring that no longer hangs from the root.
    EXPECT_TRUE(fails(outer->reParent(inner), CAE::kRefused)) << "below itself";
    EXPECT_TRUE(fails(outer->reParent(outer), CAE::kRefused)) << "into itself";
    EXPECT_TRUE(fails(m.root->reParent(outer), CAE::kRefused)) << "the model's root";
    EXPECT_TRUE(fails(leaf->reParent(other.root), CAE::kInvalidArgument)) << "another model";
    EXPECT_TRUE(fails(leaf->reParent(ContainerRef()), CAE::kInvalidArgument));
    // After the failed attempts a proper move still works and sets the new parent.
    ASSERT_TRUE(ok(leaf->reParent(inner)));
    PersistentRef parent;
    ASSERT_TRUE(ok(leaf->getParent(parent)));
    EXPECT_EQ(parent.get(), PersistentRef(inner).get());
}

// Deleting a container takes its contents along. None of these records can be found by GUID any
// more, and none has a parent, yet the test's own references keep the objects readable.
TEST(ModelShape, DeletionTakesARecordAndWhatItHoldsOutOfTheModel) {
    PfwModel m;
    const ContainerRef box = m.record(u"Box", u"Test::Box", true);
    const DynamicRef leaf = m.record(u"Leaf", u"Test::Leaf", false, box);
    ZORUUID boxGuid, leafGuid;
    ASSERT_TRUE(ok(box->getGUID(boxGuid)));
    ASSERT_TRUE(ok(leaf->getGUID(leafGuid)));
    PersistentRef found;
    ASSERT_TRUE(ok(m.root->findObjectByGUID(leafGuid, found)));
    EXPECT_EQ(found.get(), PersistentRef(leaf).get());

    ASSERT_TRUE(ok(box->deleteObject()));
    EXPECT_TRUE(fails(m.root->findObjectByGUID(boxGuid, found), CAE::kNotFound));
    EXPECT_TRUE(fails(m.root->findObjectByGUID(leafGuid, found), CAE::kNotFound));
    // The parent variable is filled with a real record before each call, so an answer that was not
    // written would be seen.
    PersistentRef parent = leaf;
    ASSERT_TRUE(ok(box->getParent(parent)));
    EXPECT_TRUE(parent.isEmpty());
    parent = box;
    ASSERT_TRUE(ok(leaf->getParent(parent)));
    EXPECT_TRUE(parent.isEmpty()) << "nor has what it held";
    // From here on, calls that would change the deleted records are refused: a second deletion, a
    // move back into the model and the creation of a record inside the deleted container.
    EXPECT_TRUE(fails(box->deleteObject(), CAE::kRefused));
    EXPECT_TRUE(fails(leaf->reParent(m.root), CAE::kRefused));
    DynamicRef made;
    EXPECT_TRUE(fails(box->createDynamicPersistentObject({u"N", u"T", u"T"}, made), CAE::kRefused));
    // The root is part of the model itself and cannot be deleted like a record below it.
    EXPECT_TRUE(fails(DynamicRef(m.root)->deleteObject(), CAE::kRefused));
    ZORUString name;
    ASSERT_TRUE(ok(leaf->getName(name))) << "a deleted record still answers";
    EXPECT_EQ(utf8(name), "Leaf");
}

// Every write of a record's own values is refused once it is deleted, by itself or with its
// container: nothing changes, and its reads answer what it held before.
TEST(ModelShape, ADeletedRecordTakesNoWrites) {
    using Write = std::function<ZORResult_19_0(const DynamicRef&)>;
    const PfwModel m;
    // Each write is paired with its name, so a failing entry can be told from the others in the
    // loop. The values differ from those the record holds, for instance N is 1 and would become 2,
    // so an accepted write does not pass for a refused one. A new write operation on records
    // belongs in this table.
    const std::vector<std::pair<const char*, Write>> writes = {
        {"setInt32Attribute", [](const DynamicRef& r) { return r->setInt32Attribute(u"N", 2); }},
        {"setStringAttribute",
         [](const DynamicRef& r) { return r->setStringAttribute(u"S", u"new"); }},
        {"setReal64ArrayAttribute",
         [](const DynamicRef& r) { return r->setReal64ArrayAttribute(u"A", {}); }},
        {"setObjectReferenceAttribute",
         [](const DynamicRef& r) { return r->setObjectReferenceAttribute(u"R", {}); }},
        {"setObjectReferenceArrayAttribute",
         [](const DynamicRef& r) { return r->setObjectReferenceArrayAttribute(u"L", {}); }},
        {"setAttributeValue",
         [](const DynamicRef& r) { return r->setAttributeValue(u"N", ZORAny_19_0()); }},
        {"setAttributeSetFlag", [](const DynamicRef& r) { return r->setAttributeSetFlag(5); }},
        {"clearAttributeSetFlag", [](const DynamicRef& r) { return r->clearAttributeSetFlag(4); }},
        {"setFlag", [](const DynamicRef& r) { return r->setFlag(0, false); }},
        {"setRevision", [](const DynamicRef& r) { return r->setRevision(9); }},
        {"updateTimeStamp", [](const DynamicRef& r) { return r->updateTimeStamp(); }},
        {"setTimeStamp", [](const DynamicRef& r) { return r->setTimeStamp(1); }},
        {"setTag", [](const DynamicRef& r) { return r->setTag(u"T", ZORAny_19_0(), false); }},
        {"removeTag", [](const DynamicRef& r) { return r->removeTag(u"T"); }},
        {"setName", [](const DynamicRef& r) { return r->setName(u"Renamed", 0); }},
    };
    // What the writes above would change, as text.
    const auto held = [](const DynamicRef& r) {
        // Apart from the tag, whose presence is recorded, the reads must succeed here, before and
        // after deletion. For the record set up below the text is "1 old 101 3 77 Leaf 1": number,
        // string, the three flags, revision, time stamp, name and whether the tag exists.
        ZORInt32 n = 0;
        ZORUString s, name;
        bool set4 = false, set5 = false, flag0 = false;
        ZORUInt32 revision = 0;
        ZORUInt64 stamp = 0;
        ZORAny_19_0 tag;
        EXPECT_TRUE(ok(r->getInt32Attribute(u"N", n)));
        EXPECT_TRUE(ok(r->getStringAttribute(u"S", s)));
        EXPECT_TRUE(ok(r->getAttributeSetFlag(4, set4)));
        EXPECT_TRUE(ok(r->getAttributeSetFlag(5, set5)));
        EXPECT_TRUE(ok(r->getFlag(0, flag0)));
        EXPECT_TRUE(ok(r->getRevision(revision)));
        EXPECT_TRUE(ok(r->getTimeStamp(stamp)));
        EXPECT_TRUE(ok(r->getName(name)));
        const bool tagged = r->getTag(u"T", tag).isOk();
        return std::to_string(n) + " " + utf8(s) + " " + std::to_string(set4) +
               std::to_string(set5) + std::to_string(flag0) + " " + std::to_string(revision) + " " +
               std::to_string(stamp) + " " + utf8(name) + " " + std::to_string(tagged);
    };
    // The writes are tried twice on fresh records, because a record can be deleted directly or
    // through its container, and both ways must leave it in the same state.
    for (const bool withContainer : {false, true}) {
        SCOPED_TRACE(withContainer ? "its container deleted" : "itself deleted");
        const ContainerRef box = m.record(u"Box", u"Test::Box", true);
        const DynamicRef r = m.record(u"Leaf", u"Test::Leaf", false, box);
        ASSERT_TRUE(ok(r->setInt32Attribute(u"N", 1)));
        ASSERT_TRUE(ok(r->setStringAttribute(u"S", u"old")));
        ASSERT_TRUE(ok(r->setAttributeSetFlag(4)));
        ASSERT_TRUE(ok(r->setFlag(0, true)));
        ASSERT_TRUE(ok(r->setRevision(3)));
        ASSERT_TRUE(ok(r->setTimeStamp(77)));
        ASSERT_TRUE(ok(r->setTag(u"T", ZORAny_19_0(), false)));
        // Taken before the deletion, so the comparison at the end covers the effect of the
        // deletion as well as that of the refused writes.
        const std::string before = held(r);
        ASSERT_TRUE(ok(withContainer ? DynamicRef(box)->deleteObject() : r->deleteObject()));

        for (const auto& [operation, write] : writes) {
            const ZORResult_19_0 answer = write(r);
            EXPECT_EQ(answer.getCode(), CAE::kRefused) << operation;
            // The message names the record as Leaf, so it is checked together with the code.
            EXPECT_EQ(answer.toString(0, 1), "Record Leaf was deleted; it takes no writes")
                << operation;
        }
        EXPECT_EQ(held(r), before);
    }
    // Nor do the blobs of a deleted container take data.
    const auto box = m.record(u"Box", u"Test::Box", true);
    CAE::BlobRecord internal;
    internal.name = u"B";
    ZORSmartPointer<CAE::IBlobInterface> blob;
    // The blob is made while the container is still in the model, and the test's reference keeps
    // it usable afterwards.
    ASSERT_TRUE(ok(ContainerRef(box)->createBlob(internal, blob)));
    ASSERT_TRUE(ok(box->deleteObject()));
    ZORUInt64 offset = 0;
    // The data is empty, so the refusal depends on the deleted container and not on what would be
    // written.
    EXPECT_TRUE(fails(blob->setData(ZORSequence<ZORUInt8>()), CAE::kRefused));
    EXPECT_TRUE(fails(blob->appendData(ZORSequence<ZORUInt8>(), offset), CAE::kRefused));
}

// A deleted record is out of every other record's links, notes and dependency links, as an
// ended one would be, whichever side it stood on and however deep below the deleted record;
// the rest of the other records stays as it was.
TEST(ModelShape, ADeletedRecordDropsOutOfEveryOtherRecordsLinks) {
    // Keeper and other survive; box and the record inside it go. Keys 1 to 3 are links that start
    // at keeper and 4 to 6 are links that end there, so what remains can be read off the numbers.
    PfwModel m;
    const DynamicRef keeper = m.record(u"Keeper");
    const ContainerRef box = m.record(u"Box", u"Test::Box", true);
    const DynamicRef inBox = m.record(u"Inner", u"Test::Inner", false, box);
    const DynamicRef other = m.record(u"Other");
    ZORUUID keeperGuid, otherGuid, boxGuid;
    ASSERT_TRUE(ok(keeper->getGUID(keeperGuid)));
    ASSERT_TRUE(ok(other->getGUID(otherGuid)));
    ASSERT_TRUE(ok(box->getGUID(boxGuid)));

    // keeper links to the box, to the record inside it and to other; both deleted records
    // link back to keeper; keeper depends on both and on other, and they on keeper.
    ASSERT_TRUE(ok(box->addBacklink(keeper, 1)));
    ASSERT_TRUE(ok(inBox->addBacklink(keeper, 2)));
    ASSERT_TRUE(ok(other->addBacklink(keeper, 3)));
    ASSERT_TRUE(ok(keeper->addBacklink(box, 4)));
    ASSERT_TRUE(ok(keeper->addBacklink(inBox, 5)));
    ASSERT_TRUE(ok(keeper->addBacklink(other, 6)));
    CAE::PersistentObjectSequence three;
    three.append(box);
    three.append(inBox);
    three.append(other);
    // The dependency list holds both records that will go and one that stays, and a later line
    // adds the opposite direction from inside the box.
    ASSERT_TRUE(ok(keeper->addDependencyLink(three)));
    CAE::PersistentObjectSequence justKeeper;
    justKeeper.append(keeper);
    ASSERT_TRUE(ok(inBox->addDependencyLink(justKeeper)));
    // An object reference and a flag are set as well, to show that the deletion clears links and
    // nothing else.
    ASSERT_TRUE(ok(keeper->setObjectReferenceAttribute(u"Ref", box)));
    ASSERT_TRUE(ok(keeper->setFlag(4, true)));

    // One call on the box must also undo the links of the record inside it, which is not named
    // here.
    ASSERT_TRUE(ok(box->deleteObject()));

    using Notes = std::vector<std::pair<ZORUUID, ZORUInt64>>;
    // Of the notes 4, 5 and 6 at keeper, those from the two deleted sources are gone.
    EXPECT_EQ(Pfw::backlinksOf(keeper), (Notes{{otherGuid, 6}}));
    EXPECT_EQ(Pfw::dependencyLinksOf(keeper), std::vector<ZORUUID>{otherGuid});
    ZORInt32 count = 0;
    // Of keeper's own links 1, 2 and 3, the one to other is left. It moves up to position 0, so
    // positions do not stay fixed when links are dropped.
    ASSERT_TRUE(ok(keeper->getLinkCount(count)));
    EXPECT_EQ(count, 1);
    ZORUInt64 key = 0;
    ASSERT_TRUE(ok(keeper->getLinkAt(0, key)));
    EXPECT_EQ(key, 3u);
    CAE::PersistentObjectSequence related;
    ZORSequence<ZORUInt64> keys;
    ASSERT_TRUE(ok(keeper->getRelatedList(related, keys)));
    ASSERT_EQ(related.length(), 1u);
    EXPECT_EQ(related.at(0).get(), PersistentRef(other).get());
    ASSERT_TRUE(ok(keeper->getRelatedObjects(related)));
    EXPECT_EQ(related.length(), 1u);
    // The link between the two surviving records is whole at its target's end too.
    EXPECT_EQ(Pfw::backlinksOf(other), (Notes{{keeperGuid, 3}}));

    // What is not a link stays: the reference still names the deleted record, the flag stands.
    PersistentRef referenced;
    ASSERT_TRUE(ok(keeper->getObjectReferenceAttribute(u"Ref", referenced)));
    EXPECT_EQ(referenced.get(), PersistentRef(box).get());
    bool flag = false;
    ASSERT_TRUE(ok(keeper->getFlag(4, flag)));
    EXPECT_TRUE(flag);

    // Nor does a deleted record enter links anew.
    EXPECT_TRUE(fails(keeper->addBacklink(box, 7), CAE::kRefused));
    // The refusal does not depend on the side: a deleted record can be neither the source nor the
    // target of a new link.
    EXPECT_TRUE(fails(box->addBacklink(keeper, 7), CAE::kRefused));
    CAE::PersistentObjectSequence deleted;
    deleted.append(inBox);
    // The failed call must not leave a partial change, so both the dependency links and the link
    // count are read again.
    EXPECT_TRUE(fails(keeper->addDependencyLink(deleted), CAE::kRefused));
    EXPECT_EQ(Pfw::dependencyLinksOf(keeper), std::vector<ZORUUID>{otherGuid});
    ASSERT_TRUE(ok(keeper->getLinkCount(count)));
    EXPECT_EQ(count, 1);
}

// Three features that records gain through separate steps: a container found by name, a record
// that stands for another record, and membership in the working set.
TEST(ModelShape, GenericContainersInstancesAndTheWorkingSet) {
    PfwModel m;
    ZORSmartPointer<CAE::IGenericContainerInterface> generic;
    EXPECT_TRUE(fails(m.root->findGenericContainer(u"G", generic), CAE::kNotFound));
    ASSERT_TRUE(ok(m.root->createGenericContainer(u"G", generic)));
    // The container is first obtained from the root and then created under it. The second step
    // works once; repeating it is refused, as is asking for a new container with a name already
    // taken.
    ASSERT_TRUE(ok(generic->create(m.root, true)));
    EXPECT_TRUE(fails(generic->create(m.root, true), CAE::kRefused));
    EXPECT_TRUE(fails(m.root->createGenericContainer(u"G", generic), CAE::kRefused));
    ZORSmartPointer<CAE::IGenericContainerInterface> again;
    ASSERT_TRUE(ok(m.root->findGenericContainer(u"G", again)));
    EXPECT_FALSE(again.isEmpty());
    // The generic container also offers the ordinary container view, so records can be created in
    // it and searched for as in any other.
    const ContainerRef asContainer(again);
    const DynamicRef inside = m.record(u"In", u"Test::In", false, asContainer);
    EXPECT_EQ(found(asContainer, u"In", u"Test::In").size(), 1u);

    const DynamicRef shown = m.record(u"Shown");
    const DynamicRef instance = m.record(u"Instance");
    ZORSmartPointer<CAE::IInstanceInterface> view;
    // The record offers no instance view until makeInstance has given it one. That is why the same
    // variable is narrowed again afterwards, this time with the view required.
    view.narrow(instance.getService(), false);
    EXPECT_TRUE(view.isEmpty());
    ASSERT_TRUE(ok(Pfw::makeInstance(instance, shown)));
    view.narrow(instance.getService(), true);
    PersistentRef object;
    ASSERT_TRUE(ok(view->getInstancedObject(object)));
    EXPECT_EQ(object.get(), PersistentRef(shown).get());

    // Starts as false because a new record is expected to be in the working set; the host then
    // takes it out.
    bool inWorkingSet = false;
    ASSERT_TRUE(ok(inside->isWorkingSetObject(inWorkingSet)));
    EXPECT_TRUE(inWorkingSet);
    ASSERT_TRUE(ok(Pfw::setWorkingSet(inside, false)));
    ASSERT_TRUE(ok(inside->isWorkingSetObject(inWorkingSet)));
    EXPECT_FALSE(inWorkingSet);
}

// The records refer to each other and to the root in rings, through attributes, a link and a tag.
// If one of these kept its target alive, the ring would hold itself up and the weak references
// would not expire.
TEST(ModelShape, AModelEndsWhenTheHostLetsItGoWhateverItsRecordsReferTo) {
    ZORWeakReference root, a, b;
    {
        PfwModel m;
        const DynamicRef ra = m.record(u"A", u"Test::A", true);
        const DynamicRef rb = m.record(u"B", u"Test::B", false, ContainerRef(ra));
        ASSERT_TRUE(ok(ra->setObjectReferenceAttribute(u"Other", rb)));
        ASSERT_TRUE(ok(rb->setObjectReferenceAttribute(u"Back", ra)));
        ASSERT_TRUE(ok(rb->setObjectReferenceAttribute(u"Model", m.root)));
        ASSERT_TRUE(ok(ra->addBacklink(rb, 1)));
        ASSERT_TRUE(ok(rb->setTag(u"Root", referenceValue(m.root), false)));
        root = ZORWeakReference(m.root);
        a = ZORWeakReference(ra);
        b = ZORWeakReference(rb);
        // Makes sure the weak reference was live to begin with, since an empty one would make the
        // check after the scope meaningless.
        EXPECT_FALSE(root.expired());
    }
    EXPECT_TRUE(root.expired());
    EXPECT_TRUE(a.expired());
    EXPECT_TRUE(b.expired());
}

// The lock lasts as long as a reference to the returned object exists. The holding thread may take
// it again, and letting the inner one go must not free the outer one.
TEST(ScopedLock, ExcludesOtherThreadsUntilItsLastReferenceGoes) {
    PfwModel m;
    const DynamicRef r = m.record(u"R");
    ZORSmartPointer<CAE::IScopedLockInterface> held;
    ASSERT_TRUE(ok(r->lock(1, held)));
    ZORSmartPointer<CAE::IScopedLockInterface> nested;
    ASSERT_TRUE(ok(r->lock(1, nested))) << "the holding thread takes it again";
    nested.reset();

    std::atomic<bool> taken{false};
    // The thread waits inside lock until the main thread lets go, and sets the flag after that.
    std::thread other([&] {
        ZORSmartPointer<CAE::IScopedLockInterface> mine;
        EXPECT_TRUE(ok(r->lock(1, mine)));
        taken = true;
    });
    // The pause gives the other thread time to reach the lock. On a slow machine it may not have
    // got there, but then the flag is still false and the check does not fail by mistake.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken.load());
    // Copying the reference shares the one lock, so resetting the original leaves it held.
    ZORSmartPointer<CAE::IScopedLockInterface> copy = held;
    held.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken.load()) << "a copy still holds the lock";
    // The last reference must go before the join; otherwise the other thread would wait for the
    // lock and this one for the thread, without end.
    copy.reset();
    other.join();
    EXPECT_TRUE(taken.load());
}

// Threads that take one record's lock, again while they hold it, and count in a plain
// variable: every count arrives, and none sees another thread inside.
TEST(ScopedLock, ThreadsTakingItAtOnceEnterOneAtATime) {
    PfwModel m;
    const DynamicRef r = m.record(u"R");
    constexpr int kThreads = 6, kRounds = 2000;
    // A plain integer on purpose: the record's lock is its sole protection, so a gap in the lock
    // can lose increments and leave the total below 6 * 2000 = 12000.
    int count = 0;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                // Both are declared inside the loop, so each round ends by releasing inner and
                // then outer, and the other threads get a chance to enter.
                ZORSmartPointer<CAE::IScopedLockInterface> outer, inner;
                ASSERT_TRUE(ok(r->lock(1, outer)));
                ASSERT_TRUE(ok(r->lock(1, inner)));
                // The addition returns the earlier value, so anything but 0 means another thread
                // was between the two counter steps at the same moment.
                if (inside.fetch_add(1) != 0) overlapped = true;
                ++count;
                inside.fetch_sub(1);
            }
        });
    // The joins come before the results are read, since the count is not atomic.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(count, kThreads * kRounds);
    EXPECT_FALSE(overlapped.load());
    // After 12000 rounds with two locks each, no hold may be left over.
    EXPECT_FALSE(Pfw::lockHeld(r));
}

// The host can ask about a lock without taking it, so the question does not change the answer. The
// state is read before, during and after the hold.
TEST(ScopedLock, TheHostSeesWhetherARecordsLockIsHeld) {
    PfwModel m;
    const DynamicRef r = m.record(u"R");
    EXPECT_FALSE(Pfw::lockHeld(r));
    ZORSmartPointer<CAE::IScopedLockInterface> held;
    ASSERT_TRUE(ok(r->lock(1, held)));
    EXPECT_TRUE(Pfw::lockHeld(r));
    EXPECT_FALSE(Pfw::lockHeld(m.record(u"Other"))) << "each record has its own";
    held.reset();
    EXPECT_FALSE(Pfw::lockHeld(r));
    // An empty service has no lock to hold, and the answer is false instead of a failure.
    EXPECT_FALSE(Pfw::lockHeld(ZORIService()));
}

}  // namespace
