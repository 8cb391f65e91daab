// The typed attributes through KAMDynamicObject itself: its trace level and type name reach
// the lines, and references and lists find the objects over records through the manager's
// object factory.
#include "ObjectCoreFixture.h"
#include "support/PfwArrays.h"

using namespace ZOR;
using namespace ZOR::Test;

namespace {

using Lines = std::vector<std::string>;
using Notes = std::vector<std::pair<ZORUUID, ZORUInt64>>;
using ObjectList = ZORSequence<ObjectRef>;

class DynamicObjectAttributeTest : public ObjectCoreTest {
  protected:
    void SetUp() override { start(); }

    // The elements come out as bare pointers so that a list can be compared by object identity,
    // with an empty element shown as nullptr. The pointers own nothing, so the references in the
    // list or in the test must outlive them.
    static std::vector<IKAMObjectInterface*> objectsOf(const ObjectList& list) {
        std::vector<IKAMObjectInterface*> out;
        for (const ObjectRef& o : list) out.push_back(o.get());
        return out;
    }
};

TEST_F(DynamicObjectAttributeTest, TheObjectsLevelAndItsManagersTypeNameReachTheLines) {
    // The level is set on the manager before the object is created, and the object then writes
    // lines although nothing has set a level on it directly.
    manager->setTraceLevel(-2);
    OutputCapture out;
    const ObjectRef object = create(u"Traced");
    KAM::KAMDynamicObject& o = impl(object);
    out.clear();  // the manager's own lines
    o.setStringAttribute(u"PartName", u"wing");
    // This one call accounts for three of the expected lines: the add itself, then a read and a
    // write of the whole LoadIDs array.
    o.addToInt32VariableArrayAttribute(u"LoadIDs", 4);
    o.markAttributeSet(2);
    // From here the object's own level is 0, so the two reads below work but add no line to the
    // four expected.
    o.setTraceLevel(0);
    EXPECT_EQ(o.getStringAttribute(u"PartName"), ZORUString(u"wing"));
    EXPECT_TRUE(o.isAttributeSet(2));
    const std::string tail = " attribute in Process::TestProcess object";
    EXPECT_EQ(out.lines(), (Lines{"KAM: Setting PartName scalar" + tail,
                                  "KAM: Adding value to LoadIDs variable length array" + tail,
                                  "KAM: Getting LoadIDs variable length array" + tail,
                                  "KAM: Setting LoadIDs variable length array" + tail}));
}

TEST_F(DynamicObjectAttributeTest, AnObjectReferenceIsStoredAsItsRecordAndReadBackAsTheObject) {
    const ObjectRef a = create(u"A"), b = create(u"B");
    KAM::KAMDynamicObject& o = impl(a);
    // With the flag true, the store also leaves a backlink on b's record, made of a's GUID and the
    // number 9. The three checks look at the object, at the record underneath and at that
    // backlink.
    o.setObjectAttribute(u"Ref", b, true, 9);
    EXPECT_EQ(o.getObjectAttribute(u"Ref").get(), b.get());
    EXPECT_EQ(o.getPersistentObjectAttribute(u"Ref").get(), b->getPFWObject().get());
    EXPECT_EQ(Pfw::backlinksOf(b->getPFWObject()), (Notes{{a->getGUID(), 9}}));

    // Storing an empty reference clears the attribute and takes the old target's backlink away
    // with it.
    o.setObjectAttribute(u"Ref", {}, true, 9);
    EXPECT_FALSE(o.getObjectAttribute(u"Ref"));
    EXPECT_EQ(Pfw::backlinksOf(b->getPFWObject()), Notes{});

    // The reference is stored again so that there is a backlink for cleanupBacklinks to remove;
    // the attribute itself is not overwritten this time.
    o.setObjectAttribute(u"Ref", b, true, 9);
    o.cleanupBacklinks();
    EXPECT_EQ(Pfw::backlinksOf(b->getPFWObject()), Notes{});
}

TEST_F(DynamicObjectAttributeTest, AListKeepsEmptyElementsAndRecordsWithoutObjectsInPlace) {
    const ObjectRef a = create(u"A"), b = create(u"B"), c = create(u"C");
    KAM::KAMDynamicObject& o = impl(a);
    ObjectList list;
    for (const ObjectRef& element : {b, ObjectRef(), c}) list.append(element);
    o.setObjectListAttribute(u"CompReps", list, false, 0);
    // The add goes behind the stored list, so b, empty, c becomes b, empty, c, b: four elements,
    // with b in it twice.
    o.addToObjectListAttribute(u"CompReps", b, false, 0);

    ObjectList read;
    read.append(a);  // the list is emptied first
    o.getObjectListAttribute(u"CompReps", read);
    EXPECT_EQ(objectsOf(read),
              (std::vector<IKAMObjectInterface*>{b.get(), nullptr, c.get(), b.get()}));
    // The records are read as well, because the object list alone cannot tell an empty stored
    // element from a record without an object. Element 1 is empty at this level too.
    const auto records = o.getPersistentObjectVariableArrayAttribute(u"CompReps");
    ASSERT_EQ(records.elementCount(), 4u);
    EXPECT_FALSE(records.data()[1]);

    // A record that no object stands over reads as an empty element.
    KAM::PersistentRecord bare(pfw.record(u"Bare"));
    // The array starts with one empty element and the bare record is added behind it. Both read as
    // nullptr, the first because it holds no record, the second because its record has no object.
    o.setPersistentObjectVariableArrayAttribute(u"CompReps", KAM::newRecordArray(1), false, 0);
    o.addToPersistentObjectVariableArrayAttribute(u"CompReps", bare, false, 0);
    o.getObjectListAttribute(u"CompReps", read);
    EXPECT_EQ(objectsOf(read), (std::vector<IKAMObjectInterface*>{nullptr, nullptr}));

    // An empty list replaces the stored elements, and the read must also shorten the sequence,
    // which still holds two elements from the read before.
    o.setObjectListAttribute(u"CompReps", ObjectList(), false, 0);
    o.getObjectListAttribute(u"CompReps", read);
    EXPECT_EQ(read.length(), 0u);
}

TEST_F(DynamicObjectAttributeTest, AnElementWithoutTheListsInterfaceEndsTheReadWithTheCastError) {
    const ObjectRef a = create(u"A"), b = create(u"B");
    KAM::KAMDynamicObject& o = impl(a);
    ObjectList list;
    // The empty element comes first so that the read has one element to deliver before b, which is
    // no load event, fails the cast.
    list.append(ObjectRef());
    list.append(b);
    o.setObjectListAttribute(u"LoadEvents", list, false, 0);

    ZORSequence<ZORSmartPointer<KAM::IKAMLoadEventInterface>> events;
    try {
        o.getObjectListAttribute(u"LoadEvents", events);
        FAIL() << "no cast error";
    } catch (const ZORSystemException_19& e) {
        EXPECT_EQ(e.getCode(), 2010000001);
        EXPECT_EQ(
            std::string(e.what()),
            "Cast from interface ZOR.ZORIService to ZOR.KAM.IKAMLoadEvent failed. Object does "
            "not implement the desired interface.");
    }
    // The sequence is filled element by element and is not rolled back on the error, so the empty
    // element read before b is still there.
    ASSERT_EQ(events.length(), 1u);  // the elements before it
    EXPECT_FALSE(events.at(0));
}

TEST_F(DynamicObjectAttributeTest, TheContainerObjectIsTheObjectOverTheHoldingRecord) {
    const ObjectRef folder =
        manager->wrapObject(pfw.record(u"Folder", u"Process::TestProcess", true));
    // The child is created in the folder, whose record was made as a container. Its holding record
    // and the object over that record must both lead back to the folder, compared by pointer.
    const ObjectRef child = manager->createObject(u"Child", folder);
    KAM::KAMDynamicObject& o = impl(child);
    EXPECT_EQ(KAM::PersistentRecord(o.getContainer()).get(), folder->getPFWObject().get());
    EXPECT_EQ(o.getContainerObject().get(), folder.get());
}

}  // namespace
