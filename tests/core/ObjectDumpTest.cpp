// The attribute dump: one golden dump holding a line of every value shape, the element lists
// and their bound, the reference texts, and how the dump ends or raises when a read fails.
#include <ZOR/Util/Units/FloatValue.h>
#include <ZOR/ZORDynAny.h>

#include <climits>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ObjectCoreFixture.h"
#include "binding/Marshalling.h"
#include "platform/kernel/KernelHost.h"
#include "support/ForwardingRecord.h"

using namespace ZOR;
using namespace ZOR::Test;
using Util::Units::FloatValue;

namespace {

// A record view that answers further attributes of any value, which the in-memory record
// would refuse to hold (internal names, interfaces other than records, malformed values),
// after the record's own; and reads of chosen names that fail.
class FakeView : public ForwardingRecord {
  public:
    using ForwardingRecord::ForwardingRecord;

    // Kept as a vector so the dump meets these attributes in the order given, after the record's
    // own. Assigning a new list replaces the old one, which the failure test uses to swap one bad
    // value for the next.
    std::vector<std::pair<ZORUString, ZORAny_19_0>> extra;
    // Names listed here still appear in getAttributeNames; only reading their value fails. That
    // puts the failure in the middle of a dump, after earlier lines are out.
    std::set<ZORUString> failing;
    // False makes getTypeName succeed with an empty text, which is a different case from a failed
    // call.
    bool answersTypeName = true;

    // The two sequences are parallel: entry i of typeNames belongs to entry i of names, so each
    // extra attribute must append to both.
    ZORResult_19_0 getAttributeNames(ZORSequence<ZORUString>& names,
                                     ZORSequence<ZORUString>& typeNames) override {
        // The record's own result is handed back unchanged, so a failure injected into the record
        // behind still reaches the caller although the extras were appended.
        ZORResult_19_0 r = ForwardingRecord::getAttributeNames(names, typeNames);
        for (const auto& [name, value] : extra) {
            names.append(name);
            typeNames.append(ZORUString::fromUTF8(value.getTypeDesc()));
        }
        return r;
    }
    // The order of the lookups decides: a failing name wins over an extra of the same name, and an
    // extra wins over the record's own value. On failure value is left untouched.
    ZORResult_19_0 getAttributeValue(const ZORUString& name, ZORAny_19_0& value) override {
        if (failing.count(name))
            return ZORResult_19_0(2021, "the value of " + utf8(name) + " is lost");
        // The first match ends the search, so a name given twice in extra would be listed twice
        // but read the first value both times.
        for (const auto& [extraName, extraValue] : extra)
            if (extraName == name) {
                value = extraValue;
                return {};
            }
        return ForwardingRecord::getAttributeValue(name, value);
    }
    ZORResult_19_0 getTypeName(ZORUString& typeName) override {
        if (answersTypeName) return ForwardingRecord::getTypeName(typeName);
        typeName.remove();
        return {};
    }
};

// The static type T selects the insertion and with it the type code. Callers therefore write
// ZORInt8{-5} rather than -5, which would go in as an int.
template <class T>
ZORAny_19_0 valueOf(const T& v) {
    ZORAny_19_0 any;
    any <<= v;
    return any;
}

// T has to be named by the caller, because it fixes the sequence type even when the list is empty:
// sequenceOf<ZORInt32>({}) is an Int32 sequence of length 0.
template <class T>
ZORAny_19_0 sequenceOf(std::initializer_list<T> elements) {
    ZORSequence<T> sequence;
    for (const T& e : elements) sequence.append(e);
    return valueOf(sequence);
}

// Types that a test registers itself must be known to the kernel before they are looked up here,
// so the registerType calls come first.
ZORTypeCode_19_0 named(const std::string& name) {
    return getCachedTypeCode_19_0(name, false);
}

// The element type is given by name, apart from T, so the two must agree in memory layout. This
// lets ABool pass ZORUInt8 elements under the name ZOR.ZORBool; a std::vector<bool> would have no
// element pointer to hand over.
template <class T>
ZORAny_19_0 arrayOf(std::vector<T> elements, const char* elementType, ZORUInt64 dim2 = 0) {
    ZORAny_19_0 any;
    // A dim2 of 0 means one dimension. Otherwise the count must be a multiple of dim2: the six
    // elements of Grid with dim2 3 give dim1 2, and the dump reports the product, length 6.
    const ZORUInt64 dim1 = dim2 == 0 ? elements.size() : elements.size() / dim2;
    any.insertArray(elements.data(), dim1, dim2, named(elementType), nullptr);
    return any;
}

// A value of `type` with nothing in its stream.
ZORAny_19_0 bare(const ZORTypeCode_19_0& type) {
    ZORAny_19_0 any;
    // The empty writer leaves nothing to extract, so a dump line for such a value can rest on the
    // type code alone. That suits the shapes whose line shows just a type, such as Results,
    // Custom, Fixed and Result.
    any.insertAs(type, [](ZORMarshaller_19_0&) {});
    return any;
}

// The first three members are fixed because the dump prints only the value: unit(1234.5678)
// appears as 1234.57 with no trace of 7, 1 or 2.
FloatValue unit(ZORReal64 value) {
    return FloatValue{7, 1, 2, value};
}

class ObjectDumpTest : public ObjectCoreTest {
  protected:
    void SetUp() override { start(); }

    // An object over a fake view of a new record of class Test::Dumped named `name`.
    ObjectRef objectOverFake(const ZORUString& name, FakeView*& fake) {
        // The fake wraps a real in-memory record, so attributes set through the object land in
        // that record, while extra and failing act only on the way back.
        const auto view = ForwardingRecord::make<FakeView>(pfw.record(name, u"Test::Dumped"));
        // The cast is valid because make was asked for a FakeView. The pointer owns nothing: it
        // can be used only as long as the returned object keeps the view alive.
        fake = static_cast<FakeView*>(view.get());
        return ObjectRef(TestObjectTie::make(manager, view, 0));
    }
    // Writes to the record directly, not through the object's setAttribute. The ASSERT leaves only
    // this helper, so after a failed write the test goes on and its dump comparison fails too.
    void set(const ObjectRef& object, const ZORUString& name, const ZORAny_19_0& value) {
        ASSERT_TRUE(ok(recordOf(object)->setAttributeValue(name, value))) << utf8(name);
    }
    // The lines are collected only if dump returns. When it raises, the exception passes through
    // and the captured text is lost, so tests of a raising dump open their own capture.
    static std::vector<std::string> dumped(const ObjectRef& object, ZORUInt32 maxElements = 50) {
        OutputCapture out;
        impl(object).dump(maxElements);
        return out.lines();
    }
    // The attribute lines alone, after the empty line and the header.
    static std::vector<std::string> attributeLines(const ObjectRef& object,
                                                   ZORUInt32 maxElements = 50) {
        std::vector<std::string> lines = dumped(object, maxElements);
        EXPECT_GE(lines.size(), 2u);
        // EXPECT_GE does not stop the helper, so the offset is limited to the size: a dump of one
        // line gives an empty result instead of an iterator past the end.
        return std::vector<std::string>(lines.begin() + std::min<std::size_t>(2, lines.size()),
                                        lines.end());
    }
    // The name may be empty, which gives a reference text without parentheses. The dump shows this
    // class as Part, without its Simulation prefix.
    PersistentRef partRecord(const ZORUString& name) {
        return PersistentRef(pfw.record(name, u"Simulation::Part"));
    }
    // The two arguments pick the shape: a file name with 0 bytes makes an external blob, an empty
    // file name with bytes an internal one. With 0 bytes setData is not called at all.
    PersistentRef blobRecord(const ZORUString& fileName, ZORUInt64 internalBytes) {
        ZORSmartPointer<CAE::IBlobInterface> blob;
        EXPECT_TRUE(ok(pfw.root->createBlob({u"B", {}, 0, {}, fileName, 0, "1.0.0.0"}, blob)));
        if (internalBytes != 0) {
            ZORSequence<ZORUInt8> bytes;
            // The contents do not matter, since the dump shows only the length.
            bytes.resize(internalBytes);
            EXPECT_TRUE(ok(blob->setData(bytes)));
        }
        return PersistentRef(blob);
    }
};

// Every value shape in one record, in the order written; the fake view adds what the
// in-memory record cannot hold: names of the framework's own form and an interface that is no
// record.
TEST_F(ObjectDumpTest, GoldenDumpOfEveryValueShape) {
    FakeView* fake = nullptr;
    const ObjectRef object = objectOverFake(u"Proc1", fake);
    // The golden text is taken at trace level 0. FailedReadsAndTraceLevels checks that level 5
    // prints the same.
    ASSERT_EQ(object->getTraceLevel(), 0);
    // This one is expected as "Array of", where values made by arrayOf print "Dynamic array of"
    // with their length and elements.
    Kernel::registerType("ZOR.Test.FixedInt32Array", tk_array, "ZOR.ZORInt32", false);
    Kernel::registerType("ZOR.Test.ResultSequence", tk_sequence, "ZOR.ZORResult");
    // Same element type as ZOR.ZORInt32Sequence but another name. The expected line is the general
    // "Sequence of ZOR.ZORInt32", without length or elements, so the listing does not follow from
    // the element type alone.
    Kernel::registerType("ZOR.Test.Int32List", tk_sequence, "ZOR.ZORInt32");
    const PersistentRef part = partRecord(u"P1");

    set(object, u"Description", valueOf(ZORUString(u"plain")));
    set(object, u"mDescription", valueOf(ZORUString(u"about \"it\"")));
    set(object, u"Small", valueOf(ZORInt8{-5}));
    set(object, u"Byte", valueOf(ZORUInt8{200}));
    set(object, u"Short", valueOf(ZORInt16{-300}));
    set(object, u"UShort", valueOf(ZORUInt16{60000}));
    set(object, u"Int", valueOf(ZORInt32{-70000}));
    set(object, u"UInt", valueOf(ZORUInt32{4000000000u}));
    set(object, u"Long", valueOf(ZORInt64{-5000000000}));
    set(object, u"Big", valueOf(ZORUInt64{9223372036854775809ull}));
    set(object, u"ID", valueOf(ZORUInt64{255}));
    set(object, u"After", valueOf(ZORUInt64{4096}));
    set(object, u"On", valueOf(ZORBool{true}));
    set(object, u"Off", valueOf(ZORBool{false}));
    set(object, u"Float", valueOf(ZORReal32{3.14159274f}));
    set(object, u"Double", valueOf(ZORReal64{2.0 / 3}));
    set(object, u"Unit", valueOf(unit(1234.5678)));
    set(object, u"I8s", sequenceOf<ZORInt8>({-1, 65}));
    set(object, u"U8s", sequenceOf<ZORUInt8>({255, 65}));
    set(object, u"I16s", sequenceOf<ZORInt16>({-2}));
    set(object, u"U16s", sequenceOf<ZORUInt16>({65535}));
    set(object, u"I32s", sequenceOf<ZORInt32>({4, 5, 6}));
    set(object, u"U32s", sequenceOf<ZORUInt32>({4294967295u}));
    set(object, u"I64s", sequenceOf<ZORInt64>({LLONG_MIN}));
    set(object, u"U64s", sequenceOf<ZORUInt64>({18446744073709551615ull}));
    set(object, u"R32s", sequenceOf<ZORReal32>({0.1f, 2.5f}));
    set(object, u"R64s", sequenceOf<ZORReal64>({1.0 / 3, -2.0}));
    set(object, u"Flags", sequenceOf<ZORBool>({true, false, true}));
    set(object, u"Names", sequenceOf<ZORUString>({ZORUString(u"a"), ZORUString(u"b c")}));
    set(object, u"Units", sequenceOf<FloatValue>({unit(1.5), unit(-2)}));
    set(object, u"None", sequenceOf<ZORInt32>({}));
    set(object, u"Results", bare(named("ZOR.Test.ResultSequence")));
    set(object, u"Custom", bare(named("ZOR.Test.Int32List")));
    set(object, u"A32", arrayOf<ZORInt32>({1, 2, 3}, "ZOR.ZORInt32"));
    set(object, u"Grid", arrayOf<ZORInt16>({1, 2, 3, 4, 5, 6}, "ZOR.ZORInt16", 3));
    set(object, u"A8", arrayOf<ZORInt8>({-1, 127}, "ZOR.ZORInt8"));
    set(object, u"AU8", arrayOf<ZORUInt8>({255}, "ZOR.ZORUInt8"));
    set(object, u"AU64", arrayOf<ZORUInt64>({9223372036854775808ull}, "ZOR.ZORUInt64"));
    set(object, u"AR32", arrayOf<ZORReal32>({0.1f}, "ZOR.ZORReal32"));
    set(object, u"AR64", arrayOf<ZORReal64>({0.1}, "ZOR.ZORReal64"));
    set(object, u"ABool", arrayOf<ZORUInt8>({1, 0}, "ZOR.ZORBool"));
    set(object, u"AUnits", arrayOf<FloatValue>({unit(0.25), unit(3)}, "ZOR.Util.Units.FloatValue"));
    set(object, u"ATexts", arrayOf<ZORUString>({ZORUString(u"x")}, "ZOR.ZORUString"));
    set(object, u"ARefs",
        arrayOf<ZORIService>({part, ZORIService()}, "ZOR.PersistenceFW.CAEData.IPersistentObject"));
    set(object, u"Fixed", bare(named("ZOR.Test.FixedInt32Array")));
    set(object, u"Part", referenceValue(part));
    set(object, u"Nobody", referenceValue(ZORIService()));
    set(object, u"Result", bare(named("ZOR.ZORResult")));
    set(object, u"Empty", ZORAny_19_0());
    // Three edges of hiding: mNameX prints because the own name mName must match exactly,
    // xAttributeSetFlagsY is absent from the expected lines although the marker is only part of
    // its name, and an interface that is no record prints its type alone, even when null.
    fake->extra = {
        {u"mNameX", valueOf(ZORInt32{1})},
        {u"xAttributeSetFlagsY", valueOf(ZORInt32{2})},
        {u"Service", ZORDynAny_19_0::fromInterface(named("ZOR.KAM.IKAMObject"), ZORIService())},
    };
    // The framework's own names, hidden only when exact.
    for (const char16_t* own :
         {u"mDPOCollection", u"mParentOid", u"mId", u"Dummy", u"mInteractionToRepMap",
          u"mCustomGenericContainerTypeGUIDPart1", u"mCustomGenericContainerTypeGUIDPart2",
          u"mCustomInteractionRepTypeGUIDPart1", u"mCustomInteractionRepTypeGUIDPart2", u"mName",
          u"mBitFlags", u"mRevision", u"mGUIDPart1", u"mGUIDPart2"})
        fake->extra.emplace_back(own, valueOf(ZORInt32{3}));

    // Some lines differ on purpose. mDescription loses its m, mNameX keeps it. Only ID gets the
    // HEX suffix. A single double shows six digits (0.666667), an element of a sequence sixteen
    // (0.3333333333333333). Booleans print as 1 or 0 alone, as True or False in an array, and as a
    // bare length in a sequence.
    const std::vector<std::string> expected = {
        "",
        "DPO Proc1 of type Test::Dumped",
        "  Description = ZOR.ZORUString = \"plain\"",
        "  Description = ZOR.ZORUString = \"about \"it\"\"",
        "  Small = ZOR.ZORInt8 = -5",
        "  Byte = ZOR.ZORUInt8 = 200",
        "  Short = ZOR.ZORInt16 = -300",
        "  UShort = ZOR.ZORUInt16 = 60000",
        "  Int = ZOR.ZORInt32 = -70000",
        "  UInt = ZOR.ZORUInt32 = 4000000000",
        "  Long = ZOR.ZORInt64 = -5000000000",
        "  Big = ZOR.ZORUInt64 = 9223372036854775809",
        "  ID = ZOR.ZORUInt64 = 255 HEX(ff)",
        "  After = ZOR.ZORUInt64 = 4096",
        "  On = ZOR.ZORBool = 1",
        "  Off = ZOR.ZORBool = 0",
        "  Float = ZOR.ZORReal32 = 3.14159",
        "  Double = ZOR.ZORReal64 = 0.666667",
        "  Unit = ZOR.Util.Units.FloatValue = 1234.57",
        "  I8s = ZOR.ZORInt8Sequence of length 2 [-1,65]",
        "  U8s = ZOR.ZORUInt8Sequence of length 2 [255,65]",
        "  I16s = ZOR.ZORInt16Sequence of length 1 [-2]",
        "  U16s = ZOR.ZORUInt16Sequence of length 1 [65535]",
        "  I32s = ZOR.ZORInt32Sequence of length 3 [4,5,6]",
        "  U32s = ZOR.ZORUInt32Sequence of length 1 [4294967295]",
        "  I64s = ZOR.ZORInt64Sequence of length 1 [-9223372036854775808]",
        "  U64s = ZOR.ZORUInt64Sequence of length 1 [18446744073709551615]",
        "  R32s = ZOR.ZORReal32Sequence of length 2 [0.1,2.5]",
        "  R64s = ZOR.ZORReal64Sequence of length 2 [0.3333333333333333,-2]",
        "  Flags = ZOR.ZORBoolSequence of length 3",
        "  Names = ZOR.ZORUStringSequence of length 2 [\"a\",\"b c\"]",
        "  Units = ZOR.Util.Units.FloatValueSequence of length 2 [1.5,-2]",
        "  None = ZOR.ZORInt32Sequence of length 0",
        "  Results = Sequence of ZOR.ZORResult",
        "  Custom = Sequence of ZOR.ZORInt32",
        "  A32 = Dynamic array of ZOR.ZORInt32 of length 3 [1,2,3]",
        "  Grid = Dynamic array of ZOR.ZORInt16 of length 6 [1,2,3,4,5,6]",
        "  A8 = Dynamic array of ZOR.ZORInt8 of length 2 [-1,127]",
        "  AU8 = Dynamic array of ZOR.ZORUInt8 of length 1 [255]",
        "  AU64 = Dynamic array of ZOR.ZORUInt64 of length 1 [9223372036854775808]",
        "  AR32 = Dynamic array of ZOR.ZORReal32 of length 1 [0.1]",
        "  AR64 = Dynamic array of ZOR.ZORReal64 of length 1 [0.1]",
        "  ABool = Dynamic array of ZOR.ZORBool of length 2 [True,False]",
        "  AUnits = Dynamic array of ZOR.Util.Units.FloatValue of length 2 [0.25,3]",
        "  ATexts = Dynamic array of ZOR.ZORUString of length 1 [\"x\"]",
        "  ARefs = Dynamic array of ZOR.PersistenceFW.CAEData.IPersistentObject of length 2 "
        "[Part(P1),Null]",
        "  Fixed = Array of ZOR.ZORInt32",
        "  Part = IPersistentObject -> Part(P1)",
        "  Nobody = IPersistentObject -> Null",
        "  Result = ZOR.ZORResult",
        "  Empty = ",
        "  mNameX = ZOR.ZORInt32 = 1",
        "  Service = Interface of type ZOR.KAM.IKAMObject",
    };
    // The whole list is compared, so a hidden attribute that slips through fails the test just as
    // a missing or misplaced line does.
    EXPECT_EQ(dumped(object), expected);
}

// The bound on the elements listed, at the edges that matter; dump() lists 50.
TEST_F(ObjectDumpTest, ElementListsAreBoundedByMaxElements) {
    const ObjectRef object = create(u"Lists");
    // Element i has the value i, so the last number listed tells where the list was cut.
    const auto numbers = [](int n) {
        ZORSequence<ZORInt32> s;
        for (int i = 0; i < n; ++i) s.append(i);
        return valueOf(s);
    };
    // Left without a closing bracket so that the same text can be continued by "]", ",...]" or
    // ",50]". It runs from 0 to 49.
    std::string first50 = " [0";
    for (int i = 1; i < 50; ++i) first50 += "," + std::to_string(i);
    set(object, u"Fifty", numbers(50));
    set(object, u"FiftyOne", numbers(51));
    set(object, u"Two", numbers(2));
    // The bound is inclusive: 50 elements under a bound of 50 close normally, and the 51st is
    // replaced by ",...".
    EXPECT_EQ(attributeLines(object),
              (std::vector<std::string>{
                  "  Fifty = ZOR.ZORInt32Sequence of length 50" + first50 + "]",
                  "  FiftyOne = ZOR.ZORInt32Sequence of length 51" + first50 + ",...]",
                  "  Two = ZOR.ZORInt32Sequence of length 2 [0,1]",
              }));
    // With a bound of 0 no element is written, but the mark for the rest keeps its comma, hence
    // "[,...]".
    EXPECT_EQ(attributeLines(object, 0),
              (std::vector<std::string>{
                  "  Fifty = ZOR.ZORInt32Sequence of length 50 [,...]",
                  "  FiftyOne = ZOR.ZORInt32Sequence of length 51 [,...]",
                  "  Two = ZOR.ZORInt32Sequence of length 2 [,...]",
              }));
    EXPECT_EQ(attributeLines(object, 1)[2], "  Two = ZOR.ZORInt32Sequence of length 2 [0,...]");
    // The widest bound lists everything.
    EXPECT_EQ(attributeLines(object, UINT32_MAX)[1],
              "  FiftyOne = ZOR.ZORInt32Sequence of length 51" + first50 + ",50]");

    // Checks the default argument of dump. The helper opens a second capture while this one is
    // alive, so the comparison relies on nested captures keeping their texts apart.
    OutputCapture out;
    impl(object).dump();
    EXPECT_EQ(out.lines(), dumped(object, 50));
}

// Whatever formatting the host left on std::cout, the dump prints as plainly as ever and
// leaves that formatting as it found it.
TEST_F(ObjectDumpTest, TheHostsFormattingOfStandardOutputIsNeitherUsedNorChanged) {
    const ObjectRef object = create(u"Formatted");
    set(object, u"Int", valueOf(ZORInt32{-7}));
    set(object, u"Double", valueOf(ZORReal64{2.0 / 3}));
    set(object, u"ID", valueOf(ZORUInt64{255}));
    set(object, u"I32s", sequenceOf<ZORInt32>({4, 5, 6}));
    // Fatal on purpose: if the plain output were already wrong, comparing the formatted run with
    // it would prove nothing.
    ASSERT_EQ(attributeLines(object), (std::vector<std::string>{
                                          "  Int = ZOR.ZORInt32 = -7",
                                          "  Double = ZOR.ZORReal64 = 0.666667",
                                          "  ID = ZOR.ZORUInt64 = 255 HEX(ff)",
                                          "  I32s = ZOR.ZORInt32Sequence of length 3 [4,5,6]",
                                      }));
    // Taken as raw text rather than as lines, so that padding or fill characters anywhere would
    // show up in the comparison.
    const std::string plain = [&] {
        OutputCapture out;
        impl(object).dump();
        return out.text();
    }();

    // A stream without a buffer serves only as a holder: copyfmt carries over flags, width, fill
    // and precision, but neither the buffer nor the error state.
    std::ios saved(nullptr);
    saved.copyfmt(std::cout);
    // Chosen so that leaking flags would alter the values set above: hex would turn 255 into an FF
    // form, showpos would put a plus before 4, and scientific with precision 2 would print 2/3 as
    // +6.67E-01.
    const std::ios::fmtflags hostFlags = std::ios::hex | std::ios::showpos | std::ios::showbase |
                                         std::ios::uppercase | std::ios::scientific |
                                         std::ios::left | std::ios::boolalpha;
    std::cout.flags(hostFlags);
    // Width is the most fragile setting, because a formatted insertion normally resets it to 0.
    // Finding 40 afterwards means the dump either did not use it or put it back.
    std::cout.width(40);
    std::cout.fill('*');
    std::cout.precision(2);
    // Declared outside the block so the text outlives the capture, which is closed before the
    // stream's state is read.
    std::string formatted;
    {
        OutputCapture out;
        impl(object).dump();
        formatted = out.text();
    }
    const std::ios::fmtflags flagsAfter = std::cout.flags();
    const std::streamsize widthAfter = std::cout.width();
    const char fillAfter = std::cout.fill();
    const std::streamsize precisionAfter = std::cout.precision();
    // The old formatting is restored before the checks, so a failing one cannot leave the odd
    // settings to later output in the process.
    std::cout.copyfmt(saved);

    EXPECT_EQ(formatted, plain);
    EXPECT_EQ(flagsAfter, hostFlags);
    EXPECT_EQ(widthAfter, 40);
    EXPECT_EQ(fillAfter, '*');
    EXPECT_EQ(precisionAfter, 2);
}

// A reference is shown by its record's type and name, a blob by its file or its length.
TEST_F(ObjectDumpTest, ReferenceTexts) {
    FakeView* fake = nullptr;
    const ObjectRef object = objectOverFake(u"Refs", fake);
    FakeView* unnamedType = nullptr;
    const ObjectRef typeless = objectOverFake(u"Typeless", unnamedType);
    // Affects only the object used as a target. Its name is still answered, so the reference is
    // shown by the name alone.
    unnamedType->answersTypeName = false;

    set(object, u"Null", referenceValue(ZORIService()));
    set(object, u"Both", referenceValue(partRecord(u"P1")));
    set(object, u"TypeOnly", referenceValue(partRecord(u"")));
    set(object, u"Other", referenceValue(pfw.record(u"R", u"Test::Record")));
    set(object, u"External", referenceValue(blobRecord(u"f", 0)));
    set(object, u"Internal", referenceValue(blobRecord(u"", 12)));
    // The value is the other object's view itself, so asking the reference for its type goes
    // through the fake and gets the empty text. As an extra it comes last in the dump.
    fake->extra = {{u"NameOnly", referenceValue(typeless->getPFWObject())}};

    // Missing parts drop out: an empty name leaves Part, an empty type leaves Typeless. Classes
    // other than Simulation ones keep their prefix, with a dot for the "::". A blob shows its file
    // name, or its byte count, here 12, when it has none.
    EXPECT_EQ(attributeLines(object),
              (std::vector<std::string>{
                  "  Null = IPersistentObject -> Null",
                  "  Both = IPersistentObject -> Part(P1)",
                  "  TypeOnly = IPersistentObject -> Part",
                  "  Other = IPersistentObject -> Test.Record(R)",
                  "  External = IPersistentObject -> External blob(f)",
                  "  Internal = IPersistentObject -> Internal blob of length 12",
                  "  NameOnly = IPersistentObject -> Typeless",
              }));
}

// An unreadable name prints nothing; a read that fails later raises its text after the
// lines before it; an array that cannot be taken out raises its own message; a record that
// calls itself a blob without being one raises the cast failure. The dump writes the same at
// any trace level, and no trace line.
TEST_F(ObjectDumpTest, FailedReadsAndTraceLevels) {
    FakeView* fake = nullptr;
    const ObjectRef object = objectOverFake(u"Failing", fake);
    set(object, u"A", valueOf(ZORInt32{1}));
    set(object, u"B", valueOf(ZORInt32{2}));

    object->setTraceLevel(5);
    const std::vector<std::string> atFive = dumped(object);
    object->setTraceLevel(0);
    EXPECT_EQ(atFive, dumped(object));
    // Empty line, header, A and B: any trace line would raise the count, and the check also rules
    // out two equal but empty dumps.
    EXPECT_EQ(atFive.size(), 4u);

    // The failure is set on the record behind the fake, because the view forwards getName and the
    // call is made there. It must not outlast this dump, since the next ones expect the name in
    // their header.
    calls.fail("getName", ZORResult_19_0(2021, "no name"), idOf(fake->behind()), 1);
    EXPECT_TRUE(dumped(object).empty());
    // An object that has let go of its record has no view to read: nothing either.
    const ObjectRef released = create(u"Released");
    // Fatal because a dump that prints nothing proves the point only once the release has been
    // accepted.
    ASSERT_EQ(impl(released).handleServiceEvent(KAM::ServiceEvent::kRelease), 0);
    EXPECT_TRUE(dumped(released).empty());

    fake->failing = {u"B"};
    {
        // A capture of its own, since the lines written before the exception are checked as well.
        OutputCapture out;
        EXPECT_EQ(raisedText([&] { impl(object).dump(); }), "the value of B is lost");
        // A stays printed and B leaves no half line: the value is read before anything of its line
        // is written.
        EXPECT_EQ(out.lines(), (std::vector<std::string>{"", "DPO Failing of type Test::Dumped",
                                                         "  A = ZOR.ZORInt32 = 1"}));
    }
    // Needed for the next cases: B comes before the extras, so while it fails the dump would never
    // reach Cut or Posing.
    fake->failing.clear();

    // Ten elements claimed, none present.
    ZORAny_19_0 cut;
    // The stream holds just the two dimensions: 10 elements, and 0 for no second dimension, as in
    // arrayOf. Extraction finds the type it expects and fails only when it reads the elements.
    cut.insertAs(Kernel::dynamicArrayTypeOf(named("ZOR.ZORInt32")), [](ZORMarshaller_19_0& s) {
        s.insertUInt64(10);
        s.insertUInt64(0);
    });
    fake->extra = {{u"Cut", cut}};
    // Swallows the lines for A and B that precede each failure. It lives to the end of the test
    // and so covers both remaining dumps.
    OutputCapture quiet;
    EXPECT_EQ(raisedText([&] { impl(object).dump(); }),
              "Unable to extract dynamic array from ZORAny obtained from attribute Cut");

    // Only the type name is false; every other call goes to an ordinary Test::Record behind it.
    struct PosingAsBlob : ForwardingRecord {
        using ForwardingRecord::ForwardingRecord;
        ZORResult_19_0 getTypeName(ZORUString& typeName) override {
            typeName = u"Simulation.Blob";
            return {};
        }
    };
    // Replaces Cut instead of joining it, because the dump would otherwise stop at Cut and never
    // come to this reference.
    fake->extra = {{u"Posing", referenceValue(ForwardingRecord::make<PosingAsBlob>(
                                   pfw.record(u"NotABlob", u"Test::Record")))}};
    // The dump chooses the blob text by the type name and only then casts, so the mismatch ends in
    // the cast's own message and not in a plain reference text.
    EXPECT_EQ(raisedText([&] { impl(object).dump(); }),
              "Cast from interface ZOR.ZORIService to ZOR.PersistenceFW.CAEData.IBlob failed. "
              "Object does not implement the desired interface.");
}

}  // namespace
