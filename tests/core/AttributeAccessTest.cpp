// Typed attributes over a real record: every value kind reads back what was written and
// leaves its set flag alone, appends grow the stored array by one, and each access writes
// its trace line before the framework's call.
#include <limits>

#include "AttributeFixture.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;
using Util::Units::FloatValue;

namespace {

using Lines = std::vector<std::string>;

// For values that have their own comparison; arrays take the overload below, which is the more
// specialized match.
template <class T>
bool sameValue(const T& a, const T& b) {
    return a == b;
}
// Compares the contents element by element, so two arrays with separate storage are equal if their
// elements are, and two empty arrays are equal too.
template <class E>
bool sameValue(const ZORDynamicArray<E>& a, const ZORDynamicArray<E>& b) {
    return elementsOf(a) == elementsOf(b);
}

class TypedAttributeTest : public AttributeFixture {
  protected:
    // Never written, the key reads as the empty value. A setter then stores the value and
    // leaves flag `index` as it stood, set or clear; writing the empty value (an unset)
    // reads back empty.
    template <class T>
    void expectKind(const char16_t* key, const T& value, ZORUInt8 index) {
        // The checks are the same for all kinds, so the key in the trace is what tells which one
        // failed.
        SCOPED_TRACE(textOf(key));
        const AttributeContext c = context();
        // Relies on the key not having been written before in this test. Two calls that share a
        // key would break this first check.
        EXPECT_TRUE(sameValue(getAttribute<T>(c, key), emptyValue<T>()));

        // The flag is set by hand before the write and cleared by hand before the next one. Only
        // both rounds together show that the setter neither clears nor sets it.
        markAttributeSet(c, index);
        setAttribute(c, key, value);
        EXPECT_TRUE(sameValue(getAttribute<T>(c, key), value));
        EXPECT_TRUE(isAttributeSet(c, index));

        clearAttributeSet(c, index);
        EXPECT_TRUE(sameValue(getAttribute<T>(c, key), value));  // clearing keeps the value
        setAttribute(c, key, value);
        EXPECT_FALSE(isAttributeSet(c, index));

        setAttribute(c, key, emptyValue<T>());
        EXPECT_TRUE(sameValue(getAttribute<T>(c, key), emptyValue<T>()));
    }
};

// Each call uses its own key and flag index on the same record. The values sit at the edges of
// their types, where a narrowing or a change of sign would show.
TEST_F(TypedAttributeTest, EveryKindReadsBackWhatWasWrittenAndLeavesItsFlagAlone) {
    expectKind<ZORBool>(u"RunMe", true, 1);
    expectKind<ZORInt32>(u"NumberOfModes", -7, 2);
    // The smallest 64-bit value would be lost if it passed through 32 bits, where it becomes 0.
    expectKind<ZORInt64>(u"ProgressBarIndex", std::numeric_limits<ZORInt64>::min(), 0);
    expectKind<ZORUInt64>(u"Options", std::numeric_limits<ZORUInt64>::max(), 3);
    // The last character lies outside the 16-bit range and takes two UTF-16 units, D834 and DD1E,
    // both of which must survive.
    expectKind<ZORUString>(u"PartName", ZORUString(u"wing \U0001D11E"), 4);
    expectKind<FloatValue>(u"LowerFrequency", FloatValue{7, 3, 1, 2.5}, 5);
    expectKind(u"LoadIDs", arrayOf<ZORInt32>({3, -1, 4}), 6);
    expectKind(u"Stamps", arrayOf<ZORInt64>({ZORInt64{1} << 40, -2}), 7);
    expectKind(u"Scales", arrayOf<ZORReal64>({0.5, -1e300}), 8);
    // 0 would end the data if the bytes were treated as a C string, and 255 would come back as -1
    // if they were read as signed.
    expectKind(u"Bytes", arrayOf<ZORUInt8>({0, 255}), 9);
    expectKind(u"Masks", arrayOf<ZORUInt64>({std::numeric_limits<ZORUInt64>::max()}), 38);
}

// Index 200 does not fit a signed byte: read as one it is -56, which widened to an unsigned 16-bit
// index gives 65480. The flag must be set at 200 and not there.
TEST_F(TypedAttributeTest, AFlagIndexReachesTheFrameworkWithoutSign) {
    const AttributeContext c = context();
    markAttributeSet(c, 200);
    bool set = false;
    ASSERT_TRUE(record->getAttributeSetFlag(200, set).isOk());
    EXPECT_TRUE(set);
    // Reads the flag at 65480, where a sign-extended index would have put it. Asking the record
    // directly matters, since isAttributeSet could make the same mistake and hide it.
    ASSERT_TRUE(record->getAttributeSetFlag(static_cast<ZORUInt16>(ZORInt16{-56}), set).isOk());
    EXPECT_FALSE(set);
    EXPECT_TRUE(isAttributeSet(c, 200));
    clearAttributeSet(c, 200);
    EXPECT_FALSE(isAttributeSet(c, 200));
}

// An append reads the stored array, adds the element and writes the whole array back. A key that
// was never written counts as an empty array, so the first append gives one element.
TEST_F(TypedAttributeTest, AnAppendAddsOneElementAtTheEndAndLeavesTheFlag) {
    const AttributeContext c = context();
    appendToArrayAttribute<ZORInt32>(c, u"LoadIDs", 1);
    EXPECT_EQ(elementsOf(getAttribute<ZORDynamicArray<ZORInt32>>(c, u"LoadIDs")), (std::vector{1}));
    appendToArrayAttribute<ZORInt32>(c, u"LoadIDs", 2);
    appendToArrayAttribute<ZORInt32>(c, u"LoadIDs", 3);
    EXPECT_EQ(elementsOf(getAttribute<ZORDynamicArray<ZORInt32>>(c, u"LoadIDs")),
              (std::vector{1, 2, 3}));

    // An array written as a whole grows in the same way: {9, 8} becomes {9, 8, -1}.
    setAttribute(c, u"Stamps", arrayOf<ZORInt64>({9, 8}));
    appendToArrayAttribute<ZORInt64>(c, u"Stamps", -1);
    EXPECT_EQ(elementsOf(getAttribute<ZORDynamicArray<ZORInt64>>(c, u"Stamps")),
              (std::vector<ZORInt64>{9, 8, -1}));

    appendToArrayAttribute<ZORReal64>(c, u"Scales", 0.25);
    EXPECT_EQ(elementsOf(getAttribute<ZORDynamicArray<ZORReal64>>(c, u"Scales")),
              (std::vector{0.25}));
    // These flags were clear at the start, so none of the writes and appends above has set one of
    // them.
    for (ZORUInt8 index : {0, 1, 2}) EXPECT_FALSE(isAttributeSet(c, index));
}

// Covers a write, a read, an append and a flag change. The count of type name reads shows that the
// text of a line is not even prepared when it would not be written.
TEST_F(TypedAttributeTest, AtLevelZeroNoLineIsWrittenAndTheTypeNameIsNeverAsked) {
    OutputCapture out;
    const AttributeContext c = context();
    setAttribute<ZORInt32>(c, u"NumberOfModes", 4);
    getAttribute<ZORInt32>(c, u"NumberOfModes");
    appendToArrayAttribute<ZORInt64>(c, u"Stamps", 5);
    markAttributeSet(c, 2);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(typeNameReads, 0);
}

TEST_F(TypedAttributeTest, AnyOtherLevelWritesALinePerAccessAndThreeForAnAppend) {
    // The smallest 64-bit level has 32 zero bits at its lower end, so a level cut to 32 bits would
    // look like zero and write nothing.
    for (ZORInt64 level : {ZORInt64{1}, ZORInt64{-1}, std::numeric_limits<ZORInt64>::min()}) {
        SCOPED_TRACE(level);
        traceLevel = level;
        OutputCapture out;
        const AttributeContext c = context();
        getAttribute<ZORBool>(c, u"RunMe");
        setAttribute<ZORUString>(c, u"PartName", u"wing");
        getAttribute<ZORDynamicArray<ZORUInt8>>(c, u"Bytes");
        setAttribute(c, u"Bytes", arrayOf<ZORUInt8>({1}));
        // Accounts for three of the seven lines: one for the append and one each for the read and
        // the write it consists of. The flag calls that follow add none.
        appendToArrayAttribute<ZORReal64>(c, u"Scales", 1.5);
        markAttributeSet(c, 3);
        isAttributeSet(c, 3);
        clearAttributeSet(c, 3);
        EXPECT_EQ(out.lines(),
                  (Lines{
                      "KAM: Getting RunMe scalar attribute in Process::TestProcess object",
                      "KAM: Setting PartName scalar attribute in Process::TestProcess object",
                      "KAM: Getting Bytes variable length array attribute in Process::TestProcess "
                      "object",
                      "KAM: Setting Bytes variable length array attribute in Process::TestProcess "
                      "object",
                      "KAM: Adding value to Scales variable length array attribute in "
                      "Process::TestProcess object",
                      "KAM: Getting Scales variable length array attribute in "
                      "Process::TestProcess object",
                      "KAM: Setting Scales variable length array attribute in "
                      "Process::TestProcess object",
                  }));
    }
}

// The line is written before the host call, so it stands even when that call is refused. The flag
// operations write no line in either case.
TEST_F(TypedAttributeTest, AFailedCallHasWrittenItsLineAndRaisesTheResultText) {
    traceLevel = 1;
    struct Case {
        const char* operation;
        std::function<void(const AttributeContext&)> call;
        Lines lines;
    };
    // The first field is the host operation that the typed call ends in, so the table also pins
    // which operation serves which value type.
    const Case cases[] = {
        {"getInt32Attribute",
         [](const AttributeContext& c) { getAttribute<ZORInt32>(c, u"NumberOfModes"); },
         {"KAM: Getting NumberOfModes scalar attribute in Process::TestProcess object"}},
        {"setStringAttribute",
         [](const AttributeContext& c) { setAttribute<ZORUString>(c, u"PartName", u"x"); },
         {"KAM: Setting PartName scalar attribute in Process::TestProcess object"}},
        {"getReal64ArrayAttribute",
         [](const AttributeContext& c) { getAttribute<ZORDynamicArray<ZORReal64>>(c, u"S"); },
         {"KAM: Getting S variable length array attribute in Process::TestProcess object"}},
        {"setAttributeSetFlag", [](const AttributeContext& c) { markAttributeSet(c, 4); }, {}},
        {"getAttributeSetFlag", [](const AttributeContext& c) { isAttributeSet(c, 4); }, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.operation);
        // A new recorder per case, so the failure set for one operation does not carry over to the
        // next.
        HostCallRecorder host;
        host.fail(k.operation, ZORResult_19_0(PersistenceFW::CAEData::kRefused, "record locked"));
        OutputCapture out;
        EXPECT_EQ(raisedText([&] { k.call(context()); }), "record locked");
        EXPECT_EQ(out.lines(), k.lines);
    }
}

// An append is two host calls, and either can fail. The new array is built apart from the stored
// one, which changes only when the write succeeds.
TEST_F(TypedAttributeTest, AFailedAppendLeavesTheStoredArrayAsItWas) {
    const AttributeContext c = context();
    setAttribute(c, u"LoadIDs", arrayOf<ZORInt32>({5}));
    struct Case {
        const char* failing;
        Lines calls;
    };
    // The calls listed are those expected up to the failure: a failed read stops the append, and a
    // failed write is the last call.
    const Case cases[] = {
        {"getInt32ArrayAttribute", {"getInt32ArrayAttribute"}},  // no write after a failed read
        {"setInt32ArrayAttribute", {"getInt32ArrayAttribute", "setInt32ArrayAttribute"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.failing);
        {
            // The inner block ends the recorder before the array is read back. Otherwise the read
            // below would meet the same refusal in the first case.
            HostCallRecorder host;
            host.fail(k.failing, ZORResult_19_0(PersistenceFW::CAEData::kRefused, "refused"));
            EXPECT_EQ(raisedText([&] { appendToArrayAttribute<ZORInt32>(c, u"LoadIDs", 6); }),
                      "refused");
            EXPECT_EQ(host.operations(), k.calls);
        }
        // Still {5} after either failure, which also gives the second case the same starting point
        // as the first.
        EXPECT_EQ(elementsOf(getAttribute<ZORDynamicArray<ZORInt32>>(c, u"LoadIDs")),
                  (std::vector{5}));
    }
}

// The missing view is noticed before a host call is made, and the message names the operation the
// caller used.
TEST_F(TypedAttributeTest, WithoutADynamicViewAnOperationRaisesAUserErrorNamingIt) {
    const DynamicView none;
    const AttributeContext c = contextOver(none);
    const std::string tail =
        "() was invoked on a KAM object that no longer holds its dynamic PFW object.";
    EXPECT_EQ(raisedText([&] { getAttribute<ZORBool>(c, u"RunMe"); }),
              "KAMDynamicObject::getBoolAttribute" + tail);
    // Names the append itself and not the getter it begins with, so the view is checked before the
    // read starts.
    EXPECT_EQ(raisedText([&] { appendToArrayAttribute<ZORInt32>(c, u"LoadIDs", 1); }),
              "KAMDynamicObject::addToInt32VariableArrayAttribute" + tail);
    EXPECT_EQ(raisedText([&] { clearAttributeSet(c, 1); }),
              "KAMDynamicObject::clearAttributeSet" + tail);
}

}  // namespace
