// Generic attribute access by value: every array row written as its typed array and read back
// as its sequence, the failures of each shape, reference sequences of every kind of element,
// and single values with unit types, objects, empty values and the description's internal
// name. None of it writes a trace line or touches a set flag.
#include <ZOR/KAM/IKAMCoreObjectInterface.h>
#include <ZOR/ZORDynAny.h>

#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "ObjectCoreFixture.h"
#include "binding/Marshalling.h"
#include "platform/kernel/KernelHost.h"
#include "support/CoreTestObject.h"
#include "support/CountingService.h"
#include "support/ForwardingRecord.h"

using namespace ZOR;
using namespace ZOR::Test;
using DynamicView = PersistenceFW::CAEData::IDynamicPersistentObjectInterface;
using RecordArray = PersistenceFW::CAEData::PersistentObjectArray;
using Util::Units::FloatValue;

namespace {

// The rows of the array table: the sequence's type name, its elements, the typed array the
// framework is given (read back through the matching typed getter), the text of a failed
// extraction and the element type's name.
#define GENERIC_ROW(Row, Element, SequenceName, Getter, Word, ElementName)                  \
    struct Row {                                                                            \
        using E = Element;                                                                  \
        static constexpr const char* sequence = SequenceName;                               \
        static constexpr auto getter = &DynamicView::Getter;                                \
        static constexpr const char* message =                                              \
            "ZORAny input to setVariableArrayAttribute does not contain the expected " Word \
            " value";                                                                       \
        static constexpr const char* element = ElementName;                                 \
    };
// Each row binds an element type to its sequence name, the typed getter that checks the stored
// array, the expected refusal text and the element's type name. The two FloatValue rows share
// element type, getter and texts and differ in the sequence name alone, since two names exist for
// one kind of value.
GENERIC_ROW(Int8Row, ZORInt8, "ZOR.ZORInt8Sequence", getInt8ArrayAttribute, "ZORInt8Sequence",
            "ZOR.ZORInt8")
GENERIC_ROW(UInt8Row, ZORUInt8, "ZOR.ZORUInt8Sequence", getUInt8ArrayAttribute, "ZORUInt8Sequence",
            "ZOR.ZORUInt8")
GENERIC_ROW(Int16Row, ZORInt16, "ZOR.ZORInt16Sequence", getInt16ArrayAttribute, "ZORInt16Sequence",
            "ZOR.ZORInt16")
GENERIC_ROW(UInt16Row, ZORUInt16, "ZOR.ZORUInt16Sequence", getUInt16ArrayAttribute,
            "ZORUInt16Sequence", "ZOR.ZORUInt16")
GENERIC_ROW(Int32Row, ZORInt32, "ZOR.ZORInt32Sequence", getInt32ArrayAttribute, "ZORInt32Sequence",
            "ZOR.ZORInt32")
GENERIC_ROW(UInt32Row, ZORUInt32, "ZOR.ZORUInt32Sequence", getUInt32ArrayAttribute,
            "ZORUInt32Sequence", "ZOR.ZORUInt32")
GENERIC_ROW(Int64Row, ZORInt64, "ZOR.ZORInt64Sequence", getInt64ArrayAttribute, "ZORInt64Sequence",
            "ZOR.ZORInt64")
GENERIC_ROW(UInt64Row, ZORUInt64, "ZOR.ZORUInt64Sequence", getUInt64ArrayAttribute,
            "ZORUInt64Sequence", "ZOR.ZORUInt64")
GENERIC_ROW(Real32Row, ZORReal32, "ZOR.ZORReal32Sequence", getReal32ArrayAttribute,
            "ZORReal32Sequence", "ZOR.ZORReal32")
GENERIC_ROW(Real64Row, ZORReal64, "ZOR.ZORReal64Sequence", getReal64ArrayAttribute,
            "ZORReal64Sequence", "ZOR.ZORReal64")
GENERIC_ROW(UnitsFloatValueRow, FloatValue, "ZOR.Util.Units.FloatValueSequence",
            getFloatValueArrayAttribute, "FloatValueSequence", "ZOR.Util.Units.FloatValue")
GENERIC_ROW(PersistenceFloatValueRow, FloatValue, "ZOR.PersistenceFW.CAEData.FloatValueSequence",
            getFloatValueArrayAttribute, "FloatValueSequence", "ZOR.Util.Units.FloatValue")
GENERIC_ROW(BoolRow, ZORBool, "ZOR.ZORBoolSequence", getBoolArrayAttribute, "ZORBoolSequence",
            "ZOR.ZORBool")
#undef GENERIC_ROW

template <class E>
E sample(int i) {
    // Picks values that a wrong element type would damage: integers count down from the type's
    // maximum, so Int8 gives 127, 126, 125 and a detour through a narrower type shows. Booleans
    // alternate from true, and FloatValue gives {2, 3, 201, 1.5} for i = 1. For the real types max
    // - i rounds back to max. Keep i at 55 or below, or 200 + i leaves the range of an 8-bit
    // number.
    if constexpr (std::is_same_v<E, ZORBool>)
        return i % 2 == 0;
    else if constexpr (std::is_same_v<E, FloatValue>)
        return {static_cast<ZORUInt16>(i + 1), 3, static_cast<ZORUInt8>(200 + i), 1.5 * i};
    else
        return static_cast<E>(std::numeric_limits<E>::max() - i);
}

template <class E>
ZORSequence<E> sequenceOf(int n) {
    ZORSequence<E> s;
    for (int i = 0; i < n; ++i) s.append(sample<E>(i));
    return s;
}

// A sequence value under the row's own type name (the persistence framework's name for the
// unit-value row that carries it).
template <class Row>
ZORAny_19_0 rowValue(const ZORSequence<typename Row::E>& s) {
    ZORAny_19_0 any;
    any <<= s;
    // The insertion above labels the value with the type the library gives such a sequence. The
    // content is taken into a local stream first because setData() then puts it back into the same
    // any under the row's type name.
    ZORMarshaller_19_0 stream = *any.getStream();
    any.setData(getCachedTypeCode_19_0(std::string(Row::sequence), false), stream);
    return any;
}

class GenericAccessTest : public ObjectCoreTest {
  protected:
    void SetUp() override { start(); }
    // For tests that need a record of their own making, such as one that is a container or one
    // that changes what is read.
    ObjectRef over(const KAM::DynamicRecord& record) {
        return ObjectRef(TestObjectTie::make(manager, record, 1));
    }
    // The set-flag and trace side of every call: none.
    void expectNoTraceAndNoFlag(const OutputCapture& out) {
        // The capture has to exist before the calls under test, and the object's trace level must
        // have been raised, or an empty text would prove little. The recorded operations are
        // compared by name, so a set flag touched on the way would be found there.
        EXPECT_EQ(out.text(), "");
        for (const std::string& op : calls.operations()) {
            EXPECT_NE(op, "setAttributeSetFlag");
            EXPECT_NE(op, "clearAttributeSetFlag");
        }
    }
};

template <class Row>
class GenericArrayRow : public GenericAccessTest {};
using Rows =
    testing::Types<Int8Row, UInt8Row, Int16Row, UInt16Row, Int32Row, UInt32Row, Int64Row, UInt64Row,
                   Real32Row, Real64Row, UnitsFloatValueRow, PersistenceFloatValueRow, BoolRow>;
TYPED_TEST_SUITE(GenericArrayRow, Rows);

TYPED_TEST(GenericArrayRow, WritesTheTypedArrayAndReadsBackItsSequence) {
    using Row = TypeParam;
    using E = typename Row::E;
    const ObjectRef object = this->create(u"Proc");
    object->setTraceLevel(1);
    const KAM::DynamicRecord record = this->recordOf(object);
    OutputCapture out;
    // The empty sequence comes second and goes to the same attribute, so it must replace the three
    // stored elements and not be passed over as nothing to write.
    for (int n : {3, 0}) {
        SCOPED_TRACE(n);
        const ZORSequence<E> written = sequenceOf<E>(n);
        this->impl(object).setVariableArrayAttribute(u"Values", rowValue<Row>(written));

        ZORDynamicArray<E> stored;
        // Reads through the framework's typed getter, picked by member pointer from the row, so
        // the check does not rest on the generic read, which could undo a mistake of the generic
        // write.
        ASSERT_TRUE((record.get()->*Row::getter)(u"Values", stored).isOk());
        ASSERT_EQ(stored.elementCount(), static_cast<ZORUInt64>(n));
        for (int i = 0; i < n; ++i) EXPECT_TRUE(stored.data()[i] == sample<E>(i)) << i;

        const ZORAny_19_0 back = this->impl(object).getVariableArrayAttribute(u"Values");
        // Both unit-value names come back under the units library's.
        const std::string expectedName =
            std::is_same_v<E, FloatValue> ? "ZOR.Util.Units.FloatValueSequence" : Row::sequence;
        EXPECT_EQ(back.getType()->getName(), expectedName);
        EXPECT_EQ(back.getType()->getContentType()->getName(), Row::element);
        // Starts with one element, so an extraction that appended, or left the target alone for an
        // empty sequence, would give the wrong length.
        ZORSequence<E> read = sequenceOf<E>(1);
        ASSERT_TRUE(back >>= read);
        EXPECT_EQ(read.length(), static_cast<ZORUInt64>(n));
        for (int i = 0; i < n; ++i) EXPECT_TRUE(read.at(i) == sample<E>(i)) << i;
    }
    this->expectNoTraceAndNoFlag(out);
}

TYPED_TEST(GenericArrayRow, ABlockedSequenceRaisesTheRowsTextAndWritesNothing) {
    using Row = TypeParam;
    const ObjectRef object = this->create(u"Proc");
    ZORAny_19_0 blocked = rowValue<Row>(sequenceOf<typename Row::E>(2));
    // The type name still fits the row, but a value with this flag set refuses to be taken out.
    // The failure therefore comes from the extraction and not from an unknown type, and the row's
    // text is the one for that.
    blocked.setFlag(1);
    EXPECT_EQ(raisedText([&] { this->impl(object).setVariableArrayAttribute(u"Values", blocked); }),
              Row::message);
    ZORAny_19_0 nothing;
    // The attribute was not written before in this test, so a failing read shows that the refused
    // call stored nothing, not even an empty value.
    EXPECT_FALSE(this->recordOf(object)->getAttributeValue(u"Values", nothing).isOk());
}

TEST_F(GenericAccessTest, ValuesOfOtherShapesRaiseBeforeAnythingIsWritten) {
    const ObjectRef object = create(u"Proc");
    ZORAny_19_0 single;
    single <<= ZORInt32(4);
    ZORSequence<ZORUString> texts;
    texts.append(u"a");
    ZORAny_19_0 textSequence;
    textSequence <<= texts;
    // The refusal depends on the value's shape: an int32 and an empty value are no sequences at
    // all, while the texts are a sequence whose element type the setter does not support, so that
    // message names the type.
    const struct {
        const char* what;
        ZORAny_19_0 value;
        const char* text;
    } cases[] = {
        {"a single int32", single,
         "ZORAny input to setVariableArrayAttribute does not contain a sequence"},
        {"an empty value", ZORAny_19_0(),
         "ZORAny input to setVariableArrayAttribute does not contain a sequence"},
        {"texts", textSequence,
         "Unsupported ZORAny value passed to setVariableArrayAttribute of type "
         "ZOR.ZORUStringSequence"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(raisedText([&] { impl(object).setVariableArrayAttribute(u"X", c.value); }),
                  c.text);
        ZORAny_19_0 nothing;
        EXPECT_FALSE(recordOf(object)->getAttributeValue(u"X", nothing).isOk());
    }
}

TEST_F(GenericAccessTest, ArraysAreReadWholeAndOnlyArraysOfKnownElements) {
    const ObjectRef object = create(u"Proc");
    const KAM::DynamicRecord record = recordOf(object);
    // The array object takes over this allocation together with the function that frees it, so the
    // test does not delete it. The dimensions 3 and 2 must multiply to the six elements allocated.
    auto* grid = new ZORInt32[6]{1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(
        record
            ->setInt32ArrayAttribute(
                u"Grid", ZORDynamicArray<ZORInt32>(grid, 3, 2, &deleteElementArray<ZORInt32>, {}))
            .isOk());
    ZORInt32Sequence six;
    ASSERT_TRUE(impl(object).getVariableArrayAttribute(u"Grid") >>= six);
    EXPECT_EQ(elements(six), (std::vector<ZORInt32>{1, 2, 3, 4, 5, 6})) << "3 by 2: six elements";

    ASSERT_TRUE(record->setInt32Attribute(u"Single", 5).isOk());
    EXPECT_EQ(raisedText([&] { impl(object).getVariableArrayAttribute(u"Single"); }),
              "Unable to extract dynamic array from ZORAny obtained from attribute Single in "
              "getVariableArrayAttribute");

    const ZORUString texts[] = {u"a", u"b"};
    ZORAny_19_0 textArray;
    textArray.insertArray(texts, 2, 0, getTC_ZOR_ZORUString_19_0(), nullptr);
    // Put in through the record, because setVariableArrayAttribute refuses a sequence of texts. An
    // array is found this time, and its element type is what the read cannot handle.
    ASSERT_TRUE(record->setAttributeValue(u"Texts", textArray).isOk());
    EXPECT_EQ(raisedText([&] { impl(object).getVariableArrayAttribute(u"Texts"); }),
              "Unsupported ZORAny value for attribute Texts in getVariableArrayAttribute");

    EXPECT_NE(raisedText([&] { impl(object).getVariableArrayAttribute(u"Never"); }), "")
        << "the framework's text for an attribute never written";
}

// Sequences of interfaces: records as they are, objects of other components as the records
// they stand over, empty elements as empty references.
TEST_F(GenericAccessTest, ReferenceSequencesStoreRecordsInTheirPlaces) {
    const ObjectRef object = create(u"Proc");
    const ObjectRef first = create(u"First");
    const ObjectRef second = create(u"Second");
    const PersistentObjectReference firstRecord = first->getPersistentObject();
    const PersistentObjectReference secondRecord = second->getPersistentObject();
    // An object of another implementation standing over second's record. Storing it must keep the
    // record and not the object, which the check of stored element 1 tells apart.
    const ZORIService foreignObject = CoreTestObject::make(secondRecord);

    const ZORTypeCode_19_0 elementType =
        getTC<PersistenceFW::CAEData::IPersistentObjectInterface>();
    ZORSequence<ZORAny_19_0> components;
    // The three kinds of element in one sequence. The empty one must keep its place, since
    // dropping it would shorten the array to two and lose the match between positions.
    for (const ZORIService& e : {ZORIService(firstRecord), foreignObject, ZORIService()})
        components.append(ZORDynAny_19_0::fromInterface(elementType, e));
    const ZORAny_19_0 sequence = ZORDynAny_19_0::fromComponents(
        getCachedTypeCode_19_0(std::string("ZOR.PersistenceFW.CAEData.IPersistentObjectSequence"),
                               false),
        components);
    impl(object).setVariableArrayAttribute(u"Refs", sequence);

    RecordArray stored;
    ASSERT_TRUE(recordOf(object)->getObjectReferenceArrayAttribute(u"Refs", stored).isOk());
    ASSERT_EQ(stored.elementCount(), 3u);
    EXPECT_EQ(stored.data()[0].getService(), firstRecord.getService());
    EXPECT_EQ(stored.data()[1].getService(), secondRecord.getService());
    EXPECT_TRUE(stored.data()[2].isEmpty());

    PersistentObjectReferenceSequence back;
    ASSERT_TRUE(impl(object).getVariableArrayAttribute(u"Refs") >>= back);
    ASSERT_EQ(back.length(), 3u);
    EXPECT_EQ(back.at(1).getService(), secondRecord.getService());
    EXPECT_TRUE(back.at(2).isEmpty());

    // The same sequence type without components. There is no element to judge the kind from, so
    // the setter has the type alone to go by, and the three stored references must give way to an
    // array of length 0.
    impl(object).setVariableArrayAttribute(u"Refs",
                                           ZORDynAny_19_0::fromComponents(sequence.getType(), {}));
    ASSERT_TRUE(recordOf(object)->getObjectReferenceArrayAttribute(u"Refs", stored).isOk());
    EXPECT_EQ(stored.elementCount(), 0u) << "an empty sequence, an empty array";
}

// An object of the object model that cannot give its record: its element is as unsupported as
// one that is no object at all.
class RecordlessObject final : public KAM::IKAMCoreObjectInterface {
  public:
    // The test keeps the object on its stack, so references are not counted and a release hands
    // back null.
    void addReference() override {}
    void releaseReference(void** released) override { *released = nullptr; }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        // Answering for this one interface matters: the setter must recognise an object of the
        // object model and ask it for its record, or the second row would merely repeat the first.
        // For other interfaces the output stays untouched.
        if (iid != InterfaceIdentity<KAM::IKAMCoreObjectInterface>::uuid) return 1;
        *out = static_cast<KAM::IKAMCoreObjectInterface*>(this);
        return 0;
    }
    std::string getServiceName() override { return "ZOR.Test:RecordlessObject"; }
    ZORInt64 getInstanceID() override { return reinterpret_cast<ZORInt64>(this); }
    ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface> getPFWObject() override {
        // Raises in place of an answer. The setter has to turn this into its own refusal, so the
        // text here must not reach the caller.
        ZORUserException_19 e("no record here", false);
        e.throwit("ZORException");
    }
};

TEST_F(GenericAccessTest, AForeignElementRaisesWithTheElementTypeAndWritesNothing) {
    const ObjectRef object = create(u"Proc");
    // The element type is registered ahead of the sequence type that names it, and both before
    // getCachedTypeCode_19_0 asks for them by name.
    Kernel::registerType("ZOR.Test.ITest", tk_interface);
    Kernel::registerType("ZOR.Test.ITestSequence", tk_sequence, "ZOR.Test.ITest");
    // Declared before the cases, so the references held there are released first and the two stack
    // objects outlive them.
    CountingService foreign;
    RecordlessObject recordless;
    const struct {
        const char* what;
        ZORIService element;
    } cases[] = {
        {"no object of the object model", ZORIService(static_cast<ITestInterface*>(&foreign))},
        {"an object without its record",
         ZORIService(static_cast<KAM::IKAMCoreObjectInterface*>(&recordless))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZORSequence<ZORAny_19_0> components;
        components.append(ZORDynAny_19_0::fromInterface(
            getCachedTypeCode_19_0(std::string("ZOR.Test.ITest"), false), c.element));
        const ZORAny_19_0 sequence = ZORDynAny_19_0::fromComponents(
            getCachedTypeCode_19_0(std::string("ZOR.Test.ITestSequence"), false), components);
        // The two spaces after "of" are part of the expected text. It names the sequence's element
        // type, not the class of the object, so both rows raise the same words.
        EXPECT_EQ(raisedText([&] { impl(object).setVariableArrayAttribute(u"Refs", sequence); }),
                  "Unsupported interface type of  ZOR.Test.ITest in setVariableArrayAttribute");
        ZORAny_19_0 nothing;
        EXPECT_FALSE(recordOf(object)->getAttributeValue(u"Refs", nothing).isOk());
    }
}

// Single values -------------------------------------------------------------------------------

TEST_F(GenericAccessTest, EmptyValuesObjectsAndRecordsAreStoredAsTheRecordKeepsThem) {
    const ObjectRef object = create(u"Proc");
    const ObjectRef other = create(u"Other");
    object->setTraceLevel(1);
    OutputCapture out;
    KAM::KAMDynamicObject& o = impl(object);

    o.setAttribute(u"Nothing", ZORAny_19_0());
    EXPECT_TRUE(o.getAttribute(u"Nothing").isEmpty());

    // The object goes in under its own interface type and its record is what gets stored. The
    // reads below therefore compare services with the record of the other object.
    o.setAttribute(u"Object",
                   ZORDynAny_19_0::fromInterface(getInterfaceTC<IKAMObjectInterface>(), other));
    const ZORAny_19_0 back = o.getAttribute(u"Object");
    EXPECT_EQ(back.getType()->getName(), "ZOR.PersistenceFW.CAEData.IPersistentObject")
        << "read back as the stored record, not as the object";
    EXPECT_EQ(ZORDynAny_19_0(back).getInterface().getService(),
              other->getPersistentObject().getService());

    o.setAttribute(u"Record", back);
    EXPECT_EQ(ZORDynAny_19_0(o.getAttribute(u"Record")).getInterface().getService(),
              other->getPersistentObject().getService());

    ZORAny_19_0 number;
    number <<= ZORInt64(-9);
    o.setAttribute(u"Number", number);
    ZORInt64 n = 0;
    EXPECT_TRUE(o.getAttribute(u"Number") >>= n);
    EXPECT_EQ(n, -9);

    // A typed but empty reference has no object to give a record, so a single value is refused,
    // unlike an empty element of a reference sequence, which is stored as an empty reference.
    EXPECT_EQ(raisedText([&] {
                  o.setAttribute(u"Empty", ZORDynAny_19_0::fromInterface(
                                               getInterfaceTC<IKAMObjectInterface>(), {}));
              }),
              "Unsupported interface type of  ZOR.KAM.IKAMObject in setAttribute");
    expectNoTraceAndNoFlag(out);
}

// An object that has let go of its record names nothing a record could keep: stored as the empty
// reference it would be lost, so the write is refused and what was there stays.
TEST_F(GenericAccessTest, AnObjectWithoutItsRecordIsRefusedAndTheValueStaysAsItWas) {
    const ObjectRef object = create(u"Proc");
    const ObjectRef other = create(u"Other");
    const ObjectRef released = create(u"Released");
    ASSERT_EQ(impl(released).handleServiceEvent(KAM::ServiceEvent::kRelease), 0);
    const auto valueOf = [](const ObjectRef& target) {
        return ZORDynAny_19_0::fromInterface(getInterfaceTC<IKAMObjectInterface>(), target);
    };
    const struct {
        const char* operation;
        std::function<void(const ZORAny_19_0&)> write;
        std::function<ZORAny_19_0()> read;
    } cases[] = {
        {"KAMDynamicObject::setAttribute",
         [&](const ZORAny_19_0& v) { impl(object).setAttribute(u"Object", v); },
         [&] { return impl(object).getAttribute(u"Object"); }},
        {"KAMObject::setTag", [&](const ZORAny_19_0& v) { object->setTag(u"Object", v); },
         [&] { return object->getTag(u"Object"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        c.write(valueOf(other));
        const ZORIService before = ZORDynAny_19_0(c.read()).getInterface();
        ASSERT_TRUE(before);
        EXPECT_EQ(raisedText([&] { c.write(valueOf(released)); }),
                  std::string(c.operation) +
                      "() was invoked on a KAM object that no longer holds its PFW object.");
        EXPECT_EQ(ZORDynAny_19_0(c.read()).getInterface().getService(), before.getService());
    }
}

TEST_F(GenericAccessTest, UnitValuesTravelUnderTheUnitsLibrarysNames) {
    const ObjectRef object = create(u"Proc");
    KAM::KAMDynamicObject& o = impl(object);
    const FloatValueSequence values = sequenceOf<FloatValue>(2);
    for (const ZORAny_19_0& in :
         {rowValue<UnitsFloatValueRow>(values), rowValue<PersistenceFloatValueRow>(values)}) {
        o.setAttribute(u"Units", in);
        ZORAny_19_0 stored;
        // The setter renames on the way in, so the stored type is checked at the record itself.
        // Reading through getAttribute alone would not tell, because that renames too, as the
        // attribute Theirs shows.
        ASSERT_TRUE(recordOf(object)->getAttributeValue(u"Units", stored).isOk());
        EXPECT_EQ(stored.getType()->getName(), "ZOR.Util.Units.FloatValueSequence");
        FloatValueSequence back;
        ASSERT_TRUE(o.getAttribute(u"Units") >>= back);
        EXPECT_EQ(elements(back), elements(values));
    }
    // Written by someone else under the persistence framework's name: read under the other.
    ASSERT_TRUE(recordOf(object)
                    ->setAttributeValue(u"Theirs", rowValue<PersistenceFloatValueRow>(values))
                    .isOk());
    EXPECT_EQ(o.getAttribute(u"Theirs").getType()->getName(), "ZOR.Util.Units.FloatValueSequence");

    ZORAny_19_0 single;
    single <<= sample<FloatValue>(4);
    o.setAttribute(u"Single", single);
    FloatValue one;
    ASSERT_TRUE(o.getAttribute(u"Single") >>= one);
    EXPECT_EQ(one, sample<FloatValue>(4));

    // Unit values are taken out of the any to be stored under the library's name, so a blocked one
    // fails here. The sequence and the single value have separate texts.
    ZORAny_19_0 blocked = rowValue<PersistenceFloatValueRow>(values);
    blocked.setFlag(1);
    EXPECT_EQ(raisedText([&] { o.setAttribute(u"Units", blocked); }),
              "ZORAny input to setAttribute does not contain the expected FloatValueSequence "
              "value");
    single.setFlag(1);
    EXPECT_EQ(raisedText([&] { o.setAttribute(u"Single", single); }),
              "ZORAny input to setAttribute does not contain the expected FloatValue value");
}

// A record that answers its unit values blocked: what getAttribute reads cannot be taken out,
// and the failure names the read, not the write.
TEST_F(GenericAccessTest, AUnitValueThatCannotBeTakenOutOfTheReadRaisesTheReadsText) {
    struct Blocking : ForwardingRecord {
        using ForwardingRecord::ForwardingRecord;
        // Lets the real read happen, then blocks the value and still returns the read's own
        // result. getAttribute thus sees success and fails afterwards, when it takes the unit
        // value out.
        ZORResult_19_0 getAttributeValue(const ZORUString& n, ZORAny_19_0& v) override {
            const ZORResult_19_0 result = behind()->getAttributeValue(n, v);
            v.setFlag(1);
            return result;
        }
    };
    const KAM::DynamicRecord behind = pfw.record(u"Holder", u"Process::TestProcess");
    ZORAny_19_0 single;
    single <<= sample<FloatValue>(1);
    ASSERT_TRUE(behind->setAttributeValue(u"Single", single).isOk());
    ASSERT_TRUE(behind
                    ->setAttributeValue(
                        u"Units", rowValue<PersistenceFloatValueRow>(sequenceOf<FloatValue>(2)))
                    .isOk());
    const ObjectRef object = over(ForwardingRecord::make<Blocking>(behind));
    const struct {
        const char16_t* name;
        const char* text;
    } cases[] = {
        {u"Units",
         "ZORAny output from getAttribute does not contain the expected FloatValueSequence value"},
        {u"Single",
         "ZORAny output from getAttribute does not contain the expected FloatValue value"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(raisedText([&] { impl(object).getAttribute(c.name); }), c.text);
}

TEST_F(GenericAccessTest, DescriptionIsTheInternalNameOnAContainerOnly) {
    ZORAny_19_0 text;
    text <<= ZORUString(u"about it");
    // The member stored is the name the record is expected to hold. The switch to mDescription
    // needs the exact spelling Description and a record that says it is a container; a failed
    // inquiry counts as no container and does not raise.
    const struct {
        const char* what;
        bool container;
        const char16_t* name;
        bool failedInquiry;
        const char16_t* stored;
    } cases[] = {
        {"a container", true, u"Description", false, u"mDescription"},
        {"another letter case", true, u"description", false, u"description"},
        {"no container", false, u"Description", false, u"Description"},
        {"a failed inquiry", true, u"Description", true, u"Description"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KAM::DynamicRecord record =
            pfw.record(u"Holder", u"Process::TestProcess", c.container);
        const ObjectRef object = over(record);
        // Tied to this record's id. It has to last until after the read, since getAttribute must
        // reach the same answer as setAttribute to find the value under the same name.
        if (c.failedInquiry)
            calls.fail("isContainer", ZORResult_19_0(9, "cannot tell"), idOf(record));
        impl(object).setAttribute(c.name, text);
        ZORUString stored;
        // Goes to the record with the expected name, because a write and a read through the object
        // would agree even if both used a wrong one.
        EXPECT_TRUE(record->getStringAttribute(c.stored, stored).isOk());
        EXPECT_EQ(stored, ZORUString(u"about it"));
        ZORUString read;
        EXPECT_TRUE(impl(object).getAttribute(c.name) >>= read);
        EXPECT_EQ(read, ZORUString(u"about it"));
        calls.clearFailures();
    }
}

TEST_F(GenericAccessTest, TheRecordsOwnStateIsRefusedAndKeptAsItWas) {
    const ObjectRef object = create(u"Proc");
    object->setRevision(5);
    ZORAny_19_0 revision;
    revision <<= ZORUInt32(99);
    // Any refusal text will do here; what counts is that the revision is still 5 and not 99.
    EXPECT_NE(raisedText([&] { impl(object).setAttribute(u"mRevision", revision); }), "");
    EXPECT_EQ(object->getRevision(), 5u);
}

}  // namespace
