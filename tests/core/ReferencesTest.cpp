// References to records over a real model: the backlink calls in their order for single
// references and arrays, empty elements that keep their places, the clean-up of every
// reference a record holds (also of values only a stand-in record holds), and the array
// extraction that trusts no dimension.
#include "AttributeFixture.h"
#include "platform/kernel/KernelHost.h"
#include "support/ForwardingRecord.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

using Call = HostCallRecorder::Call;
using Calls = std::vector<Call>;
using Notes = std::vector<std::pair<ZORUUID, ZORUInt64>>;
using Lines = std::vector<std::string>;

// Shared records for the reference tests: the fixture's own record holds the references, and the
// others are their targets. A backlink is noted at the target as the holder's GUID with a number,
// which is why selfGuid appears in the expected notes. Members are initialised in the order of
// declaration, so self has to stay before selfGuid.
class ReferenceTest : public AttributeFixture {
  protected:
    PersistentObjectReference a = model.record(u"A");
    PersistentObjectReference b = model.record(u"B");
    PersistentObjectReference self = recordOf(record);
    ZORUUID selfGuid = guidOf(self);

    static ZORUUID guidOf(const PersistentObjectReference& r) {
        ZORUUID guid;
        r->getGUID(guid);
        return guid;
    }
    // The same number identifies a service in the recorded calls, so expected calls can be written
    // with it.
    static ZORInt64 id(const ZORIService& s) { return s.getService()->getInstanceID(); }

    // An element written as {} becomes an empty reference and keeps its place in the array.
    CAE::PersistentObjectArray arrayOfRecords(std::initializer_list<PersistentObjectReference> rs) {
        CAE::PersistentObjectArray array = newRecordArray(rs.size());
        std::copy(rs.begin(), rs.end(), array.data());
        return array;
    }
    // Plain pointers let a whole array be compared at once, with nullptr for an empty element.
    // They hold no reference, so the records must be kept alive elsewhere, as a and b are by the
    // fixture.
    std::vector<ZORIServiceInterface*> servicesOf(const CAE::PersistentObjectArray& array) {
        std::vector<ZORIServiceInterface*> out;
        for (const auto& r : elementsOf(array)) out.push_back(r.getService());
        return out;
    }
};

TEST_F(ReferenceTest, ASingleReferenceDropsTheOldBacklinkBeforeTheWriteAndAddsTheNewAfter) {
    const AttributeContext c = context();
    setPersistentObjectAttribute(c, u"Ref", a, true, 9);
    EXPECT_EQ(Pfw::backlinksOf(a), (Notes{{selfGuid, 9}}));
    {
        // A recorder of its own for each block keeps the calls of the earlier writes out of the
        // expected list.
        HostCallRecorder host;
        // The old target is known only from the attribute, so it is read before the write replaces
        // it. With Ref going from a to b, the order is read, remove at a, write, add at b.
        setPersistentObjectAttribute(c, u"Ref", b, true, 9);
        EXPECT_EQ(host.calls(), (Calls{{"getObjectReferenceAttribute", id(record)},
                                       {"removeBacklink", id(a)},
                                       {"setObjectReferenceAttribute", id(record)},
                                       {"addBacklink", id(b)}}));
    }
    EXPECT_EQ(Pfw::backlinksOf(a), Notes{});
    EXPECT_EQ(Pfw::backlinksOf(b), (Notes{{selfGuid, 9}}));
    {
        // The same target again loses its backlink and gets it back.
        HostCallRecorder host;
        // Equal targets are not treated as a special case. The removal comes first, so one note is
        // left at the end, not two and not none.
        setPersistentObjectAttribute(c, u"Ref", b, true, 9);
        EXPECT_EQ(host.operations(id(b)), (Lines{"removeBacklink", "addBacklink"}));
    }
    EXPECT_EQ(Pfw::backlinksOf(b), (Notes{{selfGuid, 9}}));
    {
        // An empty reference is stored as such, and nothing is told to add a backlink.
        HostCallRecorder host;
        setPersistentObjectAttribute(c, u"Ref", {}, true, 9);
        EXPECT_EQ(host.operations(), (Lines{"getObjectReferenceAttribute", "removeBacklink",
                                            "setObjectReferenceAttribute"}));
    }
    EXPECT_FALSE(getPersistentObjectAttribute(c, u"Ref"));
    EXPECT_EQ(Pfw::backlinksOf(b), Notes{});
}

// With the flag off, the old value is not even read before a write. The append still reads,
// because it needs the elements already there. The note at a stays although Ref now points to b,
// so a caller that passes false has to look after the backlinks itself.
TEST_F(ReferenceTest, WritingWithoutBacklinksNeitherAddsNorRemovesAny) {
    const AttributeContext c = context();
    setPersistentObjectAttribute(c, u"Ref", a, true, 9);
    HostCallRecorder host;
    setPersistentObjectAttribute(c, u"Ref", b, false, 0);
    setPersistentObjectVariableArrayAttribute(c, u"Refs", arrayOfRecords({a, b}), false, 0);
    addToPersistentObjectVariableArrayAttribute(c, u"Refs", a, false, 0);
    EXPECT_EQ(host.operations(),
              (Lines{"setObjectReferenceAttribute", "setObjectReferenceArrayAttribute",
                     "getObjectReferenceArrayAttribute", "setObjectReferenceArrayAttribute"}));
    EXPECT_EQ(Pfw::backlinksOf(a), (Notes{{selfGuid, 9}}));
    EXPECT_TRUE(same(getPersistentObjectAttribute(c, u"Ref"), b));
}

// Unlike a single reference, an array adds its new backlinks before the value is written. The old
// elements are read and their backlinks removed first, so a target that is in both lists ends up
// with those of the new list.
TEST_F(ReferenceTest, AnArrayChangesEveryBacklinkBeforeTheWriteAndKeepsEmptyElements) {
    const AttributeContext c = context();
    setPersistentObjectVariableArrayAttribute(c, u"Refs", arrayOfRecords({b}), true, 9);
    {
        HostCallRecorder host;
        setPersistentObjectVariableArrayAttribute(c, u"Refs", arrayOfRecords({a, {}, a}), true, 9);
        EXPECT_EQ(host.calls(), (Calls{{"getObjectReferenceArrayAttribute", id(record)},
                                       {"removeBacklink", id(b)},
                                       {"addBacklink", id(a)},
                                       {"addBacklink", id(a)},
                                       {"setObjectReferenceArrayAttribute", id(record)}}));
    }
    // Backlinks go by element and not by target: a stands twice in the array and gets two equal
    // notes, while the empty element between them gets none.
    EXPECT_EQ(Pfw::backlinksOf(a), (Notes{{selfGuid, 9}, {selfGuid, 9}}));
    EXPECT_EQ(Pfw::backlinksOf(b), Notes{});
    EXPECT_EQ(servicesOf(getPersistentObjectVariableArrayAttribute(c, u"Refs")),
              (std::vector<ZORIServiceInterface*>{a.getService(), nullptr, a.getService()}));

    // The empty list removes the backlinks of every old element.
    setPersistentObjectVariableArrayAttribute(c, u"Refs", newRecordArray(0), true, 9);
    // One removal for each old element takes both notes away again.
    EXPECT_EQ(Pfw::backlinksOf(a), Notes{});
    EXPECT_EQ(getPersistentObjectVariableArrayAttribute(c, u"Refs").elementCount(), 0u);
}

// Appending leaves the backlinks of the elements already there alone and adds one for the new
// element. The first append works on an attribute that was not written before and gives a list of
// one; an empty reference is appended too, without a backlink.
TEST_F(ReferenceTest, AnAppendReadsAndWritesDirectlyAndAddsTheBacklinkBeforeTheWrite) {
    traceLevel = 3;
    const AttributeContext c = context();
    OutputCapture out;
    HostCallRecorder host;
    addToPersistentObjectVariableArrayAttribute(c, u"Refs", a, true, 4);
    addToPersistentObjectVariableArrayAttribute(c, u"Refs", {}, true, 4);
    EXPECT_EQ(host.calls(), (Calls{{"getObjectReferenceArrayAttribute", id(record)},
                                   {"addBacklink", id(a)},
                                   {"setObjectReferenceArrayAttribute", id(record)},
                                   {"getObjectReferenceArrayAttribute", id(record)},
                                   {"setObjectReferenceArrayAttribute", id(record)}}));
    // Each append writes this one line and no "Getting" or "Setting" line, although it reads and
    // writes the attribute.
    const std::string line =
        "KAM: Adding value to Refs variable length array attribute in Process::TestProcess object";
    EXPECT_EQ(out.lines(), (Lines{line, line}));
    EXPECT_EQ(servicesOf(getPersistentObjectVariableArrayAttribute(c, u"Refs")),
              (std::vector<ZORIServiceInterface*>{a.getService(), nullptr}));
    EXPECT_EQ(Pfw::backlinksOf(a), (Notes{{selfGuid, 4}}));
}

TEST_F(ReferenceTest, ReferenceAccessWritesTheLinesOfItsShape) {
    // A negative level turns the lines on just as a positive one does.
    traceLevel = -5;
    const AttributeContext c = context();
    OutputCapture out;
    setPersistentObjectAttribute(c, u"Ref", a, true, 1);
    getPersistentObjectAttribute(c, u"Ref");
    setPersistentObjectVariableArrayAttribute(c, u"Refs", arrayOfRecords({a}), false, 0);
    getPersistentObjectVariableArrayAttribute(c, u"Refs");
    const std::string tail = " attribute in Process::TestProcess object";
    EXPECT_EQ(out.lines(),
              (Lines{"KAM: Setting Ref scalar" + tail, "KAM: Getting Ref scalar" + tail,
                     "KAM: Setting Refs variable length array" + tail,
                     "KAM: Getting Refs variable length array" + tail}));
}

TEST_F(ReferenceTest, CleanupHandsOverEveryHeldReferenceInOneCall) {
    const PersistentObjectReference single = model.record(u"Single"), inArray = model.record(u"X"),
                                    inSequence = model.record(u"S"), skipped = model.record(u"K"),
                                    skippedFirst = model.record(u"F");
    const AttributeContext c = context();
    setPersistentObjectAttribute(c, u"Single", single, false, 0);
    setPersistentObjectVariableArrayAttribute(c, u"Array", arrayOfRecords({{}, inArray}), false, 0);
    // The third shape a reference can be held in is a sequence. It is stored as a typed value
    // directly on the record, next to the single reference and the array.
    PersistentObjectReferenceSequence sequence;
    sequence.append(inSequence);
    ZORAny_19_0 value;
    value <<= sequence;
    ASSERT_TRUE(record->setAttributeValue(u"Sequence", value).isOk());
    // The clean-up passes over these two attributes by their names, although each holds a
    // reference like the one in "Single".
    setPersistentObjectAttribute(c, u"OldAttributeSetFlagsCopy", skipped, false, 0);
    setPersistentObjectAttribute(c, u"AttributeSetFlagsCopy", skippedFirst, false, 0);
    setAttribute(c, u"Numbers", arrayOf<ZORInt32>({1, 2}));
    setAttribute<ZORUString>(c, u"PartName", u"wing");
    // The writes above were made without backlinks, so the notes are added by hand. This includes
    // the two skipped targets, whose notes must still be there afterwards.
    for (const auto& target : {single, inArray, inSequence, skipped, skippedFirst})
        ASSERT_TRUE(target->addBacklink(self, 5).isOk());

    HostCallRecorder host;
    cleanupBacklinks(c);
    const Lines ops = host.operations(id(record));
    // The references of all three shapes are gathered first and given to the record in a single
    // call, which is also the last one made on it.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "cleanupBacklinks"), 1);
    EXPECT_EQ(ops.back(), "cleanupBacklinks");
    for (const auto& target : {single, inArray, inSequence})
        EXPECT_EQ(Pfw::backlinksOf(target), Notes{});
    for (const auto& target : {skipped, skippedFirst})
        EXPECT_EQ(Pfw::backlinksOf(target), (Notes{{selfGuid, 5}}));
}

TEST_F(ReferenceTest, CleanupOfARecordWithoutReferencesOnlyReads) {
    const AttributeContext c = context();
    setAttribute<ZORUString>(c, u"PartName", u"wing");
    setAttribute(c, u"Scales", arrayOf<ZORReal64>({1.0}));
    HostCallRecorder host;
    cleanupBacklinks(c);
    // With nothing gathered, the closing call is left out altogether: an empty list is not handed
    // over. Text and number arrays are read but yield no reference.
    for (const std::string& op : host.operations())
        EXPECT_TRUE(op == "getAttributeNames" || op == "getAttributeValue") << op;
}

TEST_F(ReferenceTest, TheContainerIsTheOneThatHoldsTheRecord) {
    const DynamicView box = model.record(u"Box", u"Test::Box", true);
    const DynamicView inBox = model.record(u"Inner", u"Test::Record", false, box);
    EXPECT_TRUE(same(PersistentObjectReference(getContainer(context())), model.root));
    EXPECT_TRUE(same(PersistentObjectReference(getContainer(contextOver(inBox))), box));

    // The object over the container is the owner's to find.
    EXPECT_FALSE(getContainerObject(contextOver(inBox)));
    ASSERT_EQ(objectRequests.size(), 1u);
    EXPECT_TRUE(same(objectRequests[0], box));
}

// Typed values of reference arrays as the framework marshals them, with whatever
// dimensions a test claims.
class RecordArrayExtractionTest : public ReferenceTest {
  protected:
    // The type is taken from a value the framework stored itself, so claimed values differ from
    // real ones in their content alone. As a side effect, the fixture's record is left with a
    // "Refs" attribute that holds a.
    ZORTypeCode_19_0 arrayType() {
        setPersistentObjectVariableArrayAttribute(context(), u"Refs", arrayOfRecords({a}), false,
                                                  0);
        ZORAny_19_0 value;
        record->getAttributeValue(u"Refs", value);
        return value.getType();
    }
    // The layout is two 64-bit dimensions followed by the elements. The dimensions are written as
    // given and not compared with the number of elements, so a test can claim more than is there.
    ZORAny_19_0 claimed(ZORUInt64 dim1, ZORUInt64 dim2,
                        std::initializer_list<PersistentObjectReference> elements) {
        ZORAny_19_0 value;
        value.insertAs(arrayType(), [&](ZORMarshaller_19_0& s) {
            s.insertUInt64(dim1);
            s.insertUInt64(dim2);
            for (const auto& e : elements) s.insertInterface(e.getService());
        });
        return value;
    }
};

// A record that also answers attributes the in-memory record never holds: the persistence
// framework's own collection, and values of any kind under any name.
class WithMoreAttributes : public ForwardingRecord {
  public:
    using ForwardingRecord::ForwardingRecord;
    std::vector<std::pair<ZORUString, ZORAny_19_0>> more;
    std::vector<ZORUString> valuesRead;

    // The additional names come after those of the record behind, so a reader that goes through
    // the list in order meets the record's own attributes first.
    ZORResult_19_0 getAttributeNames(ZORSequence<ZORUString>& names,
                                     ZORSequence<ZORUString>& typeNames) override {
        const ZORResult_19_0 listed = behind()->getAttributeNames(names, typeNames);
        for (const auto& [name, value] : more) {
            names.append(name);
            typeNames.append(typeNameOf(value.getType()));
        }
        return listed;
    }
    // The name is noted before anything is looked up, so valuesRead shows each request whatever
    // its outcome. A name in the additional list wins over the same name in the record behind.
    ZORResult_19_0 getAttributeValue(const ZORUString& name, ZORAny_19_0& value) override {
        valuesRead.push_back(name);
        for (const auto& [held, heldValue] : more)
            if (held == name) {
                value = heldValue;
                return {};
            }
        return behind()->getAttributeValue(name, value);
    }
};

// The clean-up never reads "mDPOCollection", whatever it holds, passes over an array of
// fixed length, and stops with its message at an array value it cannot take apart, before
// anything is handed over.
TEST_F(RecordArrayExtractionTest, CleanupSkipsTheCollectionAndStopsAtAnArrayItCannotTakeApart) {
    // This is a proper reference to b. If the clean-up read it, b would lose its backlink, so the
    // note left at b proves that it was passed over.
    ZORAny_19_0 heldReference;
    heldReference.insertAs(getTC<CAE::IPersistentObjectInterface>(),
                           [&](ZORMarshaller_19_0& s) { s.insertInterface(b.getService()); });
    const std::string fixedName = "ZOR.Test.FixedPersistentObjectArray";
    // The element type is that of the arrays the clean-up does take; just the kind, tk_array, sets
    // this one apart.
    Kernel::registerType(fixedName, tk_array, getTC<CAE::IPersistentObjectInterface>()->getName());
    ZORAny_19_0 fixed;
    fixed.insertAs(getCachedTypeCode_19_0(fixedName, false), [&](ZORMarshaller_19_0& s) {
        s.insertUInt64(1);
        s.insertUInt64(0);
        s.insertInterface(b.getService());
    });
    const ZORAny_19_0 broken = claimed(3, 0, {a});  // three elements claimed, one there
    setPersistentObjectAttribute(context(), u"Ref", a, false, 0);
    for (const auto& target : {a, b}) ASSERT_TRUE(target->addBacklink(self, 5).isOk());

    const DynamicView view = ForwardingRecord::make<WithMoreAttributes>(record);
    // The reference points into the object that view owns, so view has to outlive it.
    auto& stand = static_cast<WithMoreAttributes&>(*view.get());
    stand.more = {{u"mDPOCollection", heldReference}, {u"Fixed", fixed}};
    cleanupBacklinks(contextOver(view));
    EXPECT_EQ(
        std::count(stand.valuesRead.begin(), stand.valuesRead.end(), ZORUString(u"mDPOCollection")),
        0);
    EXPECT_EQ(Pfw::backlinksOf(a), Notes{}) << "the reference was handed over";
    EXPECT_EQ(Pfw::backlinksOf(b), (Notes{{selfGuid, 5}}))
        << "the collection and the fixed array were not";

    // The first clean-up took this backlink away. It is put back so that the second one has
    // something to lose.
    ASSERT_TRUE(a->addBacklink(self, 5).isOk());
    // The record's own attributes are listed before "Broken", so the references to a have been met
    // by the time the error is raised. They are still not handed over, because that happens after
    // the last attribute has been read.
    stand.more = {{u"Broken", broken}, {u"mDPOCollection", heldReference}};
    HostCallRecorder host;
    EXPECT_EQ(raisedText([&] { cleanupBacklinks(contextOver(view)); }),
              "Failed to cleanup backlink. Unable to extract dynamic array from ZORAny obtained "
              "from attribute Broken");
    const Lines ops = host.operations();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "cleanupBacklinks"), 0);
    EXPECT_EQ(Pfw::backlinksOf(a), (Notes{{selfGuid, 5}}));
}

TEST_F(RecordArrayExtractionTest, TakesArraysWhoseDimensionsFitTheirData) {
    CAE::PersistentObjectArray records;
    // A second dimension of 0 means a list with one dimension, so 2 and 0 stand for two elements.
    // Otherwise the dimensions are multiplied, as with 1 and 3 for three, and the elements come
    // out in their stored order.
    ASSERT_TRUE(extractRecordArray(claimed(2, 0, {a, {}}), records));
    EXPECT_EQ(servicesOf(records), (std::vector<ZORIServiceInterface*>{a.getService(), nullptr}));
    ASSERT_TRUE(extractRecordArray(claimed(1, 3, {b, a, b}), records));
    EXPECT_EQ(servicesOf(records),
              (std::vector<ZORIServiceInterface*>{b.getService(), a.getService(), b.getService()}));
}

TEST_F(RecordArrayExtractionTest, RefusesDimensionsThatOverflowOrClaimMoreThanTheDataHold) {
    const CAE::PersistentObjectArray before = arrayOfRecords({a});
    // The array starts with a known content, so that the last check can tell whether a refused
    // value changed it.
    CAE::PersistentObjectArray records = before;
    const ZORUInt64 big = ZORUInt64{1} << 32;
    EXPECT_FALSE(extractRecordArray(claimed(big, big, {}), records));  // 2^64 wraps to 0
    // The product is 2^64 + 2^32, which wraps to 2^32 and not to 0, so a check for a zero product
    // would not catch this one.
    EXPECT_FALSE(extractRecordArray(claimed(big + 1, big, {a}), records));
    EXPECT_FALSE(extractRecordArray(claimed(1000, 0, {a}), records));
    // Each dimension fits the three elements taken by itself, but their product of 4 does not.
    EXPECT_FALSE(extractRecordArray(claimed(2, 2, {a, a, a}), records));
    ZORAny_19_0 truncated;
    // The data end after the first dimension, so reading the second one already fails.
    truncated.insertAs(arrayType(), [](ZORMarshaller_19_0& s) { s.insertUInt64(1); });
    EXPECT_FALSE(extractRecordArray(truncated, records));
    ZORAny_19_0 numbers;
    setAttribute(context(), u"Numbers", arrayOf<ZORInt32>({1}));
    record->getAttributeValue(u"Numbers", numbers);
    // A stored array of numbers is refused for its element type, even though its dimensions fit
    // its data.
    EXPECT_FALSE(extractRecordArray(numbers, records));
    // The same block as before means that none of the refusals replaced the caller's array.
    EXPECT_EQ(records.block(), before.block());
}

}  // namespace
