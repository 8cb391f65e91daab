// The kernel's typed value beyond single values: arrays in and out for every element kind,
// the structural view (kind, interface, components), the byte form of a value with every way
// bytes can be malformed, the string utility's number text and replace, and the one pair of
// distinct type codes that compare equal.
#include <ZOR/Util/Units/FloatValue.h>
#include <ZOR/ZORAny.h>
#include <ZOR/ZORDynAny.h>
#include <ZOR/ZORStringUtility.h>
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "platform/kernel/KernelHost.h"
#include "support/CountingService.h"
#include "support/RawValue.h"

using namespace ZOR;
using Util::Units::FloatValue;

namespace {

using Counting = ZOR::Test::CountingService;
using ITest = ZOR::Test::ITestInterface;

// Looks a type up by its dotted name. A type that belongs to these tests has to be registered
// before it is asked for, which is why testInterfaceType registers first.
ZORTypeCode_19_0 named(const std::string& name) {
    return getCachedTypeCode_19_0(name, false);
}

// Called from the fixture and again from many tests in the same process, so registering the same
// name with the same kind repeatedly has to be harmless.
ZORTypeCode_19_0 testInterfaceType() {
    Kernel::registerType("ZOR.Test.ITest", tk_interface);
    return named("ZOR.Test.ITest");
}

// Static storage keeps these services alive beyond the values and arrays that take references to
// them in the tests.
Counting g_services[3];

// One element kind: its type name, its memory form and six distinct samples of it.
struct Int8Kind {
    using Memory = ZORInt8;
    static constexpr const char* name = "ZOR.ZORInt8";
    // Samples run from -100 to -95: negative, so a byte read back as unsigned would not compare
    // equal.
    static Memory make(int i) { return static_cast<ZORInt8>(-100 + i); }
};
struct UInt16Kind {
    using Memory = ZORUInt16;
    static constexpr const char* name = "ZOR.ZORUInt16";
    // Samples run from 65535 down to 65530, with the top bit set, so they would turn negative if
    // they passed through a signed 16-bit form.
    static Memory make(int i) { return static_cast<ZORUInt16>(65535 - i); }
};
struct Int32Kind {
    using Memory = ZORInt32;
    static constexpr const char* name = "ZOR.ZORInt32";
    // Starts at the lowest value and counts upward, because one step down would overflow.
    static Memory make(int i) { return INT32_MIN + i; }
};
struct UInt32Kind {
    using Memory = ZORUInt32;
    static constexpr const char* name = "ZOR.ZORUInt32";
    // Above INT32_MAX, so the samples show whether the type is treated as unsigned throughout.
    static Memory make(int i) { return 4000000000u + static_cast<ZORUInt32>(i); }
};
struct Int64Kind {
    using Memory = ZORInt64;
    static constexpr const char* name = "ZOR.ZORInt64";
    // Needs more than 32 bits: the lower half of -(2^40) is zero, so a value cut to 32 bits would
    // come back as 0 for the first sample.
    static Memory make(int i) { return -(ZORInt64{1} << 40) - i; }
};
struct UInt64Kind {
    using Memory = ZORUInt64;
    static constexpr const char* name = "ZOR.ZORUInt64";
    // Counts down from 2^64 - 1, values that a signed or a floating-point detour would not return
    // exactly.
    static Memory make(int i) { return ~ZORUInt64{0} - static_cast<ZORUInt64>(i); }
};
struct Int16Kind {
    using Memory = ZORInt16;
    static constexpr const char* name = "ZOR.ZORInt16";
    static Memory make(int i) { return static_cast<ZORInt16>(-30000 + i); }
};
struct UInt8Kind {
    using Memory = ZORUInt8;
    static constexpr const char* name = "ZOR.ZORUInt8";
    // Six samples end exactly at 255; a seventh would wrap to 0.
    static Memory make(int i) { return static_cast<ZORUInt8>(250 + i); }
};
struct Real32Kind {
    using Memory = ZORReal32;
    static constexpr const char* name = "ZOR.ZORReal32";
    // Multiples of a quarter from -1.25 to 1.25 are exact in binary, so comparing with == is
    // sound.
    static Memory make(int i) { return 0.5f * static_cast<float>(i) - 1.25f; }
};
struct Real64Kind {
    using Memory = ZORReal64;
    static constexpr const char* name = "ZOR.ZORReal64";
    // Far beyond the range of a 32-bit float, so a narrowing on the way would give infinity.
    static Memory make(int i) { return 1e300 / (i + 1); }
};
struct BoolKind {
    using Memory = unsigned char;  // one byte per element
    static constexpr const char* name = "ZOR.ZORBool";
    // Alternates 0 and 1, already in the normal form, so these samples come back unchanged;
    // ArrayBools covers the other byte values.
    static Memory make(int i) { return static_cast<Memory>(i % 2); }
};
struct UStringKind {
    using Memory = ZORUString;
    static constexpr const char* name = "ZOR.ZORUString";
    // The emoji lies outside the Basic Multilingual Plane and takes two UTF-16 units, so a length
    // counted in characters instead of units would cut the text short. The tail varies with i to
    // keep the samples apart.
    static Memory make(int i) { return ZORUString(u"\u00e9l\U0001F600 ") + ZORUString(u'a' + i); }
};
struct FloatValueKind {
    using Memory = FloatValue;
    static constexpr const char* name = "ZOR.Util.Units.FloatValue";
    static Memory make(int i) {
        // The fields differ in width and value, for example {4, 2, 252, -1.5} for i = 3, so a
        // field that is skipped or written at the wrong width shows up in the comparison.
        return {static_cast<ZORUInt16>(i + 1), 2, static_cast<ZORUInt8>(255 - i), -0.5 * i};
    }
};
struct InterfaceKind {
    using Memory = ZORIService;
    static constexpr const char* name = "ZOR.Test.ITest";
    // Two of the six are null references.
    static Memory make(int i) {
        // Samples 2 and 5 are null, while 0 and 3 refer to the same service, so an array holds
        // both repeated and missing references.
        return i % 3 == 2 ? ZORIService() : ZORIService(static_cast<ITest*>(&g_services[i % 3]));
    }
};

template <class K>
class ArrayKind : public testing::Test {
  protected:
    // Runs for each element kind, though it matters for InterfaceKind: its type name can be looked
    // up only after registration.
    void SetUp() override { testInterfaceType(); }
};
using ElementKinds = testing::Types<Int8Kind, UInt8Kind, Int16Kind, UInt16Kind, Int32Kind,
                                    UInt32Kind, Int64Kind, UInt64Kind, Real32Kind, Real64Kind,
                                    BoolKind, UStringKind, FloatValueKind, InterfaceKind>;
// Fourteen kinds times the two typed tests below; a new kind needs a Memory type, a registered
// name and make().
TYPED_TEST_SUITE(ArrayKind, ElementKinds);

// What the deleter handed to insertArray saw.
struct DeleterCalls {
    // Static because insertArray is given a plain function with no object to record into. The
    // counts outlive a test, so a test that reads calls sets it to zero first.
    static inline int calls = 0;
    static inline ZORUInt64 count = 0;
    static inline std::string type;
    template <class M>
    static void free(void* data, ZORTypeCode_19_0 elementType, ZORUInt64 n) {
        ++calls;
        count = n;
        // The type code is tested before use, so a deleter called without an element type records
        // an empty name instead of failing here.
        type = elementType ? elementType->getName() : "";
        // The cast back to M is what makes this valid: the buffer came from new M[], and strings
        // and references need their destructors run. The M given to free must therefore match the
        // allocation.
        delete[] static_cast<M*>(data);
    }
};

TYPED_TEST(ArrayKind, TwoDimensionsGoInAndComeBackWithTheirTypeAndElements) {
    using K = TypeParam;
    using M = typename K::Memory;
    DeleterCalls::calls = 0;
    // Raw memory on purpose: ownership passes to insertArray together with the deleter, so the
    // test neither deletes the buffer nor reads it again after that call.
    M* buffer = new M[6];
    for (int i = 0; i < 6; ++i) buffer[i] = K::make(i);

    ZORAny_19_0 any;
    any.insertArray(buffer, 3, 2, named(K::name), &DeleterCalls::free<M>);
    EXPECT_EQ(DeleterCalls::calls, 1) << "the buffer handed over is let go once it is copied";
    // The deleter is told the full element count, 3 * 2 = 6, not the first dimension.
    EXPECT_EQ(DeleterCalls::count, 6u);
    EXPECT_EQ(DeleterCalls::type, K::name);
    ASSERT_TRUE(any.getType());
    EXPECT_EQ(any.getType()->getName(), std::string(K::name) + "DynamicArray");
    EXPECT_EQ(any.getType()->getKind(), tk_array);
    EXPECT_TRUE(any.getType()->isDynamicArray());
    EXPECT_EQ(any.getType()->getContentType()->getName(), K::name);
    // The type of the value has to equal the array type derived from the element type, whichever
    // way it was reached.
    EXPECT_TRUE(any.getType().equal(Kernel::dynamicArrayTypeOf(named(K::name))));

    ZORTypeCode_19_0 elementType;
    ZORUntypedArray elements;
    ZORUInt64 length = 0, dim2 = 0;
    // ASSERT, because the loop below reads through elements and would run on an empty block if
    // extraction had failed.
    ASSERT_TRUE(any.extractArray(elementType, elements, length, dim2));
    EXPECT_EQ(elementType->getName(), K::name);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(dim2, 2u);
    ASSERT_EQ(elements.elementCount(), 6u);
    // The array is untyped; the cast must be to the kind's memory form, which for bool is one
    // unsigned char. The pointer is good as long as elements lives.
    const M* back = static_cast<const M*>(elements.data());
    for (int i = 0; i < 6; ++i) {
        // References are compared by the service they point to; a null sample has to come back as
        // null at the same index.
        if constexpr (std::is_same_v<M, ZORIService>)
            EXPECT_EQ(back[i].getService(), K::make(i).getService()) << i;
        else
            EXPECT_TRUE(back[i] == K::make(i)) << i;
    }
}

TYPED_TEST(ArrayKind, AnEmptyArrayAndABufferKeptByTheCaller) {
    using K = TypeParam;
    using M = typename K::Memory;
    ZORAny_19_0 any;
    // A null buffer is accepted here because no element is claimed; with a length of 1 the same
    // pointer raises, as WhatCannotBeLaidOutRaisesLeavesTheValueEmptyAndFreesTheBuffer shows.
    any.insertArray(nullptr, 0, 0, named(K::name), nullptr);
    ZORTypeCode_19_0 elementType;
    ZORUntypedArray elements;
    // Starts at 7 so that the zeros below prove that extraction wrote them.
    ZORUInt64 length = 7, dim2 = 7;
    ASSERT_TRUE(any.extractArray(elementType, elements, length, dim2));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(dim2, 0u);
    EXPECT_EQ(elements.elementCount(), 0u);

    // Without a deleter the buffer stays the caller's, untouched.
    M kept[2] = {K::make(4), K::make(5)};
    // A second dimension of 0 means one-dimensional: the count is 2, not 2 * 0. This insertion
    // also replaces the empty array that the value held before.
    any.insertArray(kept, 2, 0, named(K::name), nullptr);
    ASSERT_TRUE(any.extractArray(elementType, elements, length, dim2));
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(elements.elementCount(), 2u);
    if constexpr (!std::is_same_v<M, ZORIService>) {
        EXPECT_TRUE(kept[1] == K::make(5));
    }
}

// Follows the reference count through insertion, extraction and destruction. A reference leaked or
// released twice on the way would leave the final count different from the starting one.
TEST(ArrayReferences, EveryReferenceTheArrayTookIsLetGoWithIt) {
    Counting service;
    const int before = service.count();
    {
        ZORIService held[2] = {ZORIService(static_cast<ITest*>(&service)),
                               ZORIService(static_cast<ITest*>(&service))};
        ZORAny_19_0 any;
        // Without a deleter the two references in held stay the caller's, so the stream must take
        // its own.
        any.insertArray(held, 2, 0, testInterfaceType(), nullptr);
        ZORTypeCode_19_0 elementType;
        ZORUntypedArray elements;
        ZORUInt64 length = 0, dim2 = 0;
        ASSERT_TRUE(any.extractArray(elementType, elements, length, dim2));
        EXPECT_EQ(service.count(), before + 6) << "two held, two in the stream, two taken out";
    }
    // The value, the extracted array and held have left their scope, so what they counted must be
    // given back.
    EXPECT_EQ(service.count(), before);
}

// Insertion normalizes: 7 and 255 go in and 1 comes out. Extraction is strict in turn; a stream
// that already contains a 2 is refused, as the malformed cases below show.
TEST(ArrayBools, AnyByteOtherThanZeroIsTrue) {
    const unsigned char bytes[] = {0, 1, 7, 255};
    ZORAny_19_0 any;
    any.insertArray(bytes, 4, 0, getTC_ZOR_ZORBool_19_0(), nullptr);
    ZORTypeCode_19_0 elementType;
    ZORUntypedArray elements;
    ZORUInt64 length = 0, dim2 = 0;
    ASSERT_TRUE(any.extractArray(elementType, elements, length, dim2));
    // Read as unsigned char because a bool holding anything but 0 or 1 could not be inspected
    // reliably.
    const auto* back = static_cast<const unsigned char*>(elements.data());
    EXPECT_EQ(std::vector<int>(back, back + 4), (std::vector<int>{0, 1, 1, 1}));
}

TEST(ArrayInsertion, WhatCannotBeLaidOutRaisesLeavesTheValueEmptyAndFreesTheBuffer) {
    DeleterCalls::calls = 0;
    ZORAny_19_0 any;
    // Gives the value some content, so the later isEmpty() shows that the failed insertion cleared
    // it and did not merely leave it as it was.
    any <<= ZORInt32(5);
    // ZORResult has no element layout, so the insertion must raise. The buffer was handed over
    // with the call, and the deleter has to run on this path too, or the caller would have nothing
    // left to free it with.
    EXPECT_THROW(any.insertArray(new ZORInt32[1], 1, 0, getTC_ZOR_ZORResult_19_0(),
                                 &DeleterCalls::free<ZORInt32>),
                 ZORException_19);
    EXPECT_TRUE(any.isEmpty());
    EXPECT_EQ(DeleterCalls::calls, 1);

    const ZORInt32 one = 1;
    // In 64 bits 2^33 * 2^31 wraps to 0, so an unchecked product would pass for an empty array.
    EXPECT_THROW(any.insertArray(&one, ZORUInt64{1} << 33, ZORUInt64{1} << 31,
                                 getTC_ZOR_ZORInt32_19_0(), nullptr),
                 ZORException_19)
        << "2^64 elements";
    EXPECT_THROW(any.insertArray(nullptr, 1, 0, getTC_ZOR_ZORInt32_19_0(), nullptr),
                 ZORException_19);
    EXPECT_THROW(any.insertArray(&one, 1, 0, ZORTypeCode_19_0(), nullptr), ZORException_19);
}

using ZOR::Test::rawValue;

// The sixteen bytes that open an array's stream: both dimensions as 64-bit numbers. The cases
// below append element bytes to them to build streams by hand.
std::vector<ZORUInt8> dimensions(ZORUInt64 dim1, ZORUInt64 dim2) {
    ZORMarshaller_19_0 s;
    s.insertUInt64(dim1);
    s.insertUInt64(dim2);
    return s.bytes();
}
std::vector<ZORUInt8> operator+(std::vector<ZORUInt8> a, const std::vector<ZORUInt8>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Extraction answers false and does not raise, whether the value is of another shape or its bytes
// are damaged, and it must not write any of its four targets before it is sure of success.
TEST(ArrayExtraction, EveryMalformedOrForeignValueAnswersFalseAndLeavesTheTargets) {
    const ZORTypeCode_19_0 int32s = Kernel::dynamicArrayTypeOf(getTC_ZOR_ZORInt32_19_0());
    const ZORTypeCode_19_0 bools = Kernel::dynamicArrayTypeOf(getTC_ZOR_ZORBool_19_0());
    const ZORTypeCode_19_0 refs = Kernel::dynamicArrayTypeOf(testInterfaceType());
    const ZORTypeCode_19_0 results = Kernel::dynamicArrayTypeOf(getTC_ZOR_ZORResult_19_0());
    ZORAny_19_0 scalar;
    scalar <<= ZORInt32(3);
    // Well formed apart from the flag, one int32 with value 1, so the flag alone can be the cause
    // of the refusal.
    ZORAny_19_0 blocked = rawValue(int32s, dimensions(1, 0) + std::vector<ZORUInt8>{1, 0, 0, 0});
    blocked.setFlag(1);
    // The sizes are chosen to pass a careless check. 2^32 by 2^32 wraps to 0 elements, which would
    // fit any stream. 2^60 elements cannot be there, and must be refused before memory is asked
    // for. Three by two int32 values need 24 bytes and get 20. Elements without a layout are
    // refused even when the count is 0, since the type decides, not the data.
    const struct {
        const char* what;
        ZORAny_19_0 value;
    } cases[] = {
        {"empty", ZORAny_19_0()},
        {"a single value", scalar},
        {"blocked", blocked},
        {"no dimensions", rawValue(int32s, {1, 0, 0, 0})},
        {"one dimension only", rawValue(int32s, std::vector<ZORUInt8>(8, 0))},
        {"dimensions whose product overflows",
         rawValue(int32s, dimensions(ZORUInt64{1} << 32, ZORUInt64{1} << 32))},
        {"more elements than bytes", rawValue(int32s, dimensions(ZORUInt64{1} << 60, 0))},
        {"3 by 2 claimed, 5 there",
         rawValue(int32s, dimensions(3, 2) + std::vector<ZORUInt8>(20, 1))},
        {"an element cut short", rawValue(int32s, dimensions(1, 0) + std::vector<ZORUInt8>{1, 0})},
        {"a bool of 2", rawValue(bools, dimensions(2, 0) + std::vector<ZORUInt8>{1, 2})},
        {"a reference the stream does not hold",
         rawValue(refs, dimensions(1, 0) + std::vector<ZORUInt8>{1, 0, 0, 0})},
        {"elements without a layout", rawValue(results, dimensions(0, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The targets start with recognizable contents, a type, 11 and 12, so a partial write
        // before the refusal would show.
        ZORTypeCode_19_0 elementType = getTC_ZOR_ZORUInt8_19_0();
        ZORUntypedArray elements;
        ZORUInt64 length = 11, dim2 = 12;
        EXPECT_FALSE(c.value.extractArray(elementType, elements, length, dim2));
        EXPECT_EQ(elementType->getName(), "ZOR.ZORUInt8");
        EXPECT_EQ(elements.block(), nullptr);
        EXPECT_EQ(length, 11u);
        EXPECT_EQ(dim2, 12u);
    }
}

// The structural view ------------------------------------------------------------------------

ZORAny_19_0 int32Sequence(std::initializer_list<ZORInt32> elements) {
    ZORSequence<ZORInt32> sequence;
    for (ZORInt32 e : elements) sequence.append(e);
    ZORAny_19_0 any;
    // Writes the sequence straight into the value's stream under the given type code, so the tests
    // get the same bytes that the marshaller produces for a typed sequence.
    any.insertAs(getTC_ZOR_ZORInt32Sequence_19_0(),
                 [&](ZORMarshaller_19_0& s) { ZORMarshaller_insert(sequence, s); });
    return any;
}

ZORTypeCode_19_0 testInterfaceSequenceType() {
    // Comes first because the sequence type names this type as its element type.
    testInterfaceType();
    Kernel::registerType("ZOR.Test.ITestSequence", tk_sequence, "ZOR.Test.ITest");
    return named("ZOR.Test.ITestSequence");
}

TEST(DynAny, KindOfEachShape) {
    ZORAny_19_0 scalar;
    scalar <<= ZORReal64(1.5);
    EXPECT_EQ(ZORDynAny_19_0(ZORAny_19_0()).kind(), tk_null);
    EXPECT_EQ(ZORDynAny_19_0(scalar).kind(), tk_real64);
    EXPECT_EQ(ZORDynAny_19_0(int32Sequence({1})).kind(), tk_sequence);
    // The kind comes from the type code, so a null reference still counts as an interface and is
    // not confused with the empty value.
    EXPECT_EQ(ZORDynAny_19_0(ZORDynAny_19_0::fromInterface(testInterfaceType(), {})).kind(),
              tk_interface);
}

TEST(DynAny, TheHeldInterfaceIsCountedForTheCaller) {
    Counting service;
    const ZORAny_19_0 value = ZORDynAny_19_0::fromInterface(
        testInterfaceType(), ZORIService(static_cast<ITest*>(&service)));
    // The temporary reference passed to fromInterface is gone by now, so the one remaining count
    // belongs to the value.
    const int inValue = service.count();
    EXPECT_EQ(inValue, 1);
    {
        // The caller gets a reference of its own, one more count, which is released when taken
        // leaves the scope.
        const ZORIService taken = ZORDynAny_19_0(value).getInterface();
        EXPECT_EQ(taken.getService(), static_cast<ITest*>(&service));
        EXPECT_EQ(service.count(), inValue + 1);
    }
    EXPECT_EQ(service.count(), inValue);

    ZORAny_19_0 blocked(value);
    blocked.setFlag(1);
    // A blocked value, a value of another kind and a null reference give the same empty answer; a
    // caller that must tell them apart has to look at the flag or at kind().
    EXPECT_TRUE(ZORDynAny_19_0(blocked).getInterface().isEmpty());
    EXPECT_TRUE(ZORDynAny_19_0(int32Sequence({1})).getInterface().isEmpty());
    EXPECT_TRUE(ZORDynAny_19_0(ZORDynAny_19_0::fromInterface(testInterfaceType(), {}))
                    .getInterface()
                    .isEmpty());
    // The type is right, but the stream holds no such reference. That is damage and not absence,
    // so it raises instead of answering empty.
    EXPECT_THROW(ZORDynAny_19_0(rawValue(testInterfaceType(), {9, 0, 0, 0})).getInterface(),
                 ZORException_19);
}

// Splits a sequence into one value per element and joins the values again. Comparing the rebuilt
// stream byte for byte shows that nothing is lost or reordered.
TEST(DynAny, ComponentsOfASequenceInOrderAndBackIntoOne) {
    ZORSequence<ZORAny_19_0> components;
    ASSERT_TRUE(ZORDynAny_19_0(int32Sequence({4, -5, 6})).getComponents(components));
    ASSERT_EQ(components.length(), 3u);
    std::vector<ZORInt32> read;
    for (const ZORAny_19_0& c : components) {
        ZORInt32 v = 0;
        EXPECT_TRUE(c >>= v);
        read.push_back(v);
    }
    EXPECT_EQ(read, (std::vector<ZORInt32>{4, -5, 6}));
    const ZORAny_19_0 rebuilt =
        ZORDynAny_19_0::fromComponents(getTC_ZOR_ZORInt32Sequence_19_0(), components);
    EXPECT_EQ(rebuilt.getStream()->bytes(), int32Sequence({4, -5, 6}).getStream()->bytes());

    // References: one component per element, null ones kept in place.
    ZORSequence<ZORAny_19_0> references;
    // The first three samples are two different services and a null one, so a dropped null would
    // shorten the result or shift what follows.
    for (int i = 0; i < 3; ++i)
        references.append(
            ZORDynAny_19_0::fromInterface(testInterfaceType(), InterfaceKind::make(i)));
    const ZORAny_19_0 sequence =
        ZORDynAny_19_0::fromComponents(testInterfaceSequenceType(), references);
    // components still holds the three numbers from above; a length of 3 afterwards shows that the
    // target is replaced and not appended to.
    ASSERT_TRUE(ZORDynAny_19_0(sequence).getComponents(components));
    ASSERT_EQ(components.length(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ZORDynAny_19_0(components.at(i)).getInterface().getService(),
                  InterfaceKind::make(i).getService());
}

TEST(DynAny, WhatIsNoSequenceOrCannotBeSplitOrJoined) {
    // Holds one element so that both clearing and appending would change its length.
    ZORSequence<ZORAny_19_0> untouched;
    untouched.append(ZORAny_19_0());
    ZORAny_19_0 scalar;
    scalar <<= ZORInt32(1);
    ZORAny_19_0 blocked = int32Sequence({1});
    blocked.setFlag(1);
    Kernel::registerType("ZOR.Test.ResultSequence", tk_sequence, "ZOR.ZORResult");
    // What cannot be split answers false. The last value is a sequence with a count of 0, yet it
    // is refused as well, because its element type has no layout.
    for (const ZORAny_19_0& value : {ZORAny_19_0(), scalar, blocked,
                                     rawValue(named("ZOR.Test.ResultSequence"), {0, 0, 0, 0})}) {
        EXPECT_FALSE(ZORDynAny_19_0(value).getComponents(untouched));
        EXPECT_EQ(untouched.length(), 1u);
    }
    // Here the type does promise a splittable sequence and the bytes break the promise: the count
    // says 3 and a single int32 follows. That raises, and the target still keeps its one element.
    EXPECT_THROW(
        ZORDynAny_19_0(rawValue(getTC_ZOR_ZORInt32Sequence_19_0(), {3, 0, 0, 0, 1, 0, 0, 0}))
            .getComponents(untouched),
        ZORException_19)
        << "three elements claimed, one there";
    EXPECT_EQ(untouched.length(), 1u);

    // Joining demands that each component has the sequence's element type: the int32 fits, the
    // real64 does not, and no conversion is attempted.
    ZORSequence<ZORAny_19_0> mixed;
    mixed.append(scalar);
    ZORAny_19_0 real;
    real <<= ZORReal64(2);
    mixed.append(real);
    EXPECT_THROW(ZORDynAny_19_0::fromComponents(getTC_ZOR_ZORInt32Sequence_19_0(), mixed),
                 ZORException_19);
    // The target type itself must be a sequence, even when there are no components to place.
    EXPECT_THROW(ZORDynAny_19_0::fromComponents(getTC_ZOR_ZORInt32_19_0(), {}), ZORException_19);
}

// Bytes --------------------------------------------------------------------------------------

std::vector<ZORUInt8> bytesOf(const ZORSequence<ZORUInt8>& s) {
    return {s.begin(), s.end()};
}
ZORSequence<ZORUInt8> sequenceOf(const std::vector<ZORUInt8>& bytes) {
    ZORSequence<ZORUInt8> s;
    s.writableElements() = bytes;
    return s;
}
// The UUID's sixteen bytes, most significant first.
std::vector<ZORUInt8> uuidBytes(const ZORUUID& id) {
    // Takes the high word before the low one and shifts down from 56 to 0, so the result does not
    // depend on the byte order of the machine.
    std::vector<ZORUInt8> out;
    for (ZORUInt64 word : {id.hi, id.lo})
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(static_cast<ZORUInt8>(word >> shift));
    return out;
}
std::vector<ZORUInt8> littleEndian64(ZORUInt64 n) {
    std::vector<ZORUInt8> out;
    // Emits the lowest byte first and shifts the rest down; 5 becomes 5 followed by seven zeros.
    for (int i = 0; i < 8; ++i, n >>= 8) out.push_back(static_cast<ZORUInt8>(n));
    return out;
}

// Builds the expected bytes by hand: 16 for the UUID, 8 for the length and 4 for the number, 28 in
// all. A reader on the other side relies on this layout, so a round trip alone would not be enough
// of a test.
TEST(ValueBytes, TypeUuidThenLittleEndianLengthThenTheStream) {
    ZORAny_19_0 seven;
    seven <<= ZORInt32(7);
    ZORSequence<ZORUInt8> bytes;
    seven.exportToSequence(bytes);
    const std::vector<ZORUInt8> expected = uuidBytes(genUUID_19_0("ZOR.ZORInt32")) +
                                           littleEndian64(4) + std::vector<ZORUInt8>{7, 0, 0, 0};
    EXPECT_EQ(bytesOf(bytes), expected);

    ZORAny_19_0 back;
    back.importFromSequence(bytes);
    ZORInt32 v = 0;
    EXPECT_TRUE(back >>= v);
    EXPECT_EQ(v, 7);

    // Reuses the sequence that held 28 bytes; getting exactly 24 shows that export replaces
    // earlier contents.
    ZORAny_19_0().exportToSequence(bytes);
    EXPECT_EQ(bytesOf(bytes), std::vector<ZORUInt8>(24, 0)) << "empty: zero UUID, length 0";
    back.importFromSequence(bytes);
    EXPECT_TRUE(back.isEmpty());
}

// The value is blocked before export, so the test shows that blocking does not prevent export and
// that the copy read back can be extracted.
TEST(ValueBytes, ArraysAndBlockedValuesComeBackReadable) {
    const ZORInt32 grid[6] = {1, 2, 3, 4, 5, 6};
    ZORAny_19_0 array;
    array.insertArray(grid, 3, 2, getTC_ZOR_ZORInt32_19_0(), nullptr);
    array.setFlag(1);
    ZORSequence<ZORUInt8> bytes;
    array.exportToSequence(bytes);
    ZORAny_19_0 back;
    back.importFromSequence(bytes);
    EXPECT_EQ(back.getFlag(), 0) << "the blocking flag is no part of the bytes";
    ZORTypeCode_19_0 elementType;
    ZORUntypedArray elements;
    ZORUInt64 length = 0, dim2 = 0;
    ASSERT_TRUE(back.extractArray(elementType, elements, length, dim2));
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(dim2, 2u);
    EXPECT_EQ(static_cast<const ZORInt32*>(elements.data())[5], 6);
}

// A live reference has meaning within the running process and cannot be written as bytes, so
// export must refuse it, alone or inside an array. The three bytes already in the target show that
// nothing is written before the refusal.
TEST(ValueBytes, InterfaceReferencesRaiseAtExportAndLeaveTheBytes) {
    Counting service;
    const ZORIService held(static_cast<ITest*>(&service));
    ZORAny_19_0 array;
    array.insertArray(&held, 1, 0, testInterfaceType(), nullptr);
    const ZORSequence<ZORUInt8> before = sequenceOf({1, 2, 3});
    for (const ZORAny_19_0& value :
         {ZORDynAny_19_0::fromInterface(testInterfaceType(), held), array}) {
        ZORSequence<ZORUInt8> bytes = before;
        EXPECT_THROW(value.exportToSequence(bytes), ZORException_19);
        EXPECT_EQ(bytesOf(bytes), bytesOf(before));
    }
    // A null reference holds nothing live.
    ZORSequence<ZORUInt8> bytes;
    // The null reference goes through, and its type survives the trip: the value read back is
    // still of interface kind.
    ZORDynAny_19_0::fromInterface(testInterfaceType(), {}).exportToSequence(bytes);
    ZORAny_19_0 back;
    back.importFromSequence(bytes);
    EXPECT_EQ(ZORDynAny_19_0(back).kind(), tk_interface);
    EXPECT_TRUE(ZORDynAny_19_0(back).getInterface().isEmpty());
}

// Import must check the whole form before it changes the value, since the old content has to
// survive a refusal.
TEST(ValueBytes, EveryMalformedFormRaisesAndLeavesTheValue) {
    ZORAny_19_0 text;
    text <<= ZORUString(u"abc");
    ZORSequence<ZORUInt8> exported;
    text.exportToSequence(exported);
    const std::vector<ZORUInt8> whole = bytesOf(exported);
    const std::vector<ZORUInt8> int32Uuid = uuidBytes(genUUID_19_0("ZOR.ZORInt32"));

    // Each case breaks one rule of the form. A length of 5 with four bytes behind it is a near
    // miss; 2^63 is negative when read as a signed number and would slip past a signed comparison.
    // The zero UUID stands for the empty value, which cannot have a stream, so a length of 1
    // contradicts it.
    std::vector<std::pair<std::string, std::vector<ZORUInt8>>> cases = {
        {"no bytes", {}},
        {"bytes after the stream", whole + std::vector<ZORUInt8>{0}},
        {"a length past the end",
         int32Uuid + littleEndian64(5) + std::vector<ZORUInt8>{1, 2, 3, 4}},
        {"a length of 2^63 and nothing", int32Uuid + littleEndian64(ZORUInt64{1} << 63)},
        {"an unknown type", uuidBytes(genUUID_19_0("ZOR.Test.NoSuchType")) + littleEndian64(0)},
        {"the zero UUID with a stream",
         std::vector<ZORUInt8>(16, 0) + littleEndian64(1) + std::vector<ZORUInt8>{0}},
    };
    // Cuts a valid export at each possible place: up to 15 bytes inside the UUID, from 16 to 23
    // inside the length, from 24 on inside the stream. The loop starts at 1 because zero bytes is
    // already a case above.
    for (std::size_t n = 1; n < whole.size(); ++n)
        cases.emplace_back("cut after " + std::to_string(n) + " bytes",
                           std::vector<ZORUInt8>(whole.begin(), whole.begin() + n));
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // A fresh value per case, so a case that did change its target could not affect the next
        // one.
        ZORAny_19_0 target;
        target <<= ZORInt32(5);
        EXPECT_THROW(target.importFromSequence(sequenceOf(bytes)), ZORException_19);
        ZORInt32 v = 0;
        EXPECT_TRUE(target >>= v);
        EXPECT_EQ(v, 5);
    }
}

// The string utility and type-code equality ----------------------------------------------------

TEST(StringUtility, Int32TextsAreDecimal) {
    const auto& util = StringUtility::baseStringUtilityInstance_19_0();
    const struct {
        ZORInt32 value;
        const char16_t* text;
    } rows[] = {{0, u"0"},
                {7, u"7"},
                {-1, u"-1"},
                {1000000, u"1000000"},
                {INT32_MAX, u"2147483647"},
                {INT32_MIN, u"-2147483648"}};
    for (const auto& row : rows)
        EXPECT_EQ(util.ustringFromInt32(row.value, false), ZORUString(row.text));
}

TEST(StringUtility, Int64TextsAreDecimalAndRealTextsReadBack) {
    const auto& util = StringUtility::baseStringUtilityInstance_19_0();
    const struct {
        ZORInt64 value;
        const char* text;
    } integers[] = {{0, "0"},
                    {-1, "-1"},
                    {INT64_MAX, "9223372036854775807"},
                    {INT64_MIN, "-9223372036854775808"}};
    for (const auto& row : integers) EXPECT_EQ(util.stringFromInt64(row.value, false), row.text);

    // The texts are the shortest that read back to the same value: no trailing zeros, an exponent
    // of at least two digits, and sixteen digits for a third. Because std::stod has to return the
    // exact value, == is the right comparison.
    const struct {
        ZORReal64 value;
        const char* text;
    } doubles[] = {
        {0.0, "0"},     {1.5, "1.5"},    {-2.0, "-2"},        {0.1, "0.1"},
        {100.0, "100"}, {1e20, "1e+20"}, {1.5e-7, "1.5e-07"}, {1.0 / 3, "0.3333333333333333"}};
    for (const auto& row : doubles) {
        const std::string text = util.stringFromReal64(row.value, false);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(std::stod(text), row.value) << text;
    }
    // A float's text is the float's own shortest, not that of the double it widens to.
    const struct {
        ZORReal32 value;
        const char* text;
    } floats[] = {{0.1f, "0.1"}, {2.5f, "2.5"}, {-3e38f, "-3e+38"}, {1.0f / 3, "0.33333334"}};
    // Widened to double, 0.1f would print as 0.10000000149011612; the expected 0.1 therefore shows
    // that the digits are chosen for the float itself.
    for (const auto& row : floats) {
        const std::string text = util.stringFromReal32(row.value, false);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(std::stof(text), row.value) << text;
    }
    EXPECT_EQ(util.stringFromReal64(std::numeric_limits<double>::infinity(), false), "inf");
    EXPECT_EQ(util.stringFromReal32(-std::numeric_limits<float>::infinity(), false), "-inf");
}

// The last step gives the array name, element type plus DynamicArray, so the description follows
// the type of the whole value and not that of its elements.
TEST(TypeDescription, IsTheTypesDottedNameAndEmptyWithoutAType) {
    ZORAny_19_0 value;
    EXPECT_EQ(value.getTypeDesc(), "");
    value <<= ZORUInt64{255};
    EXPECT_EQ(value.getTypeDesc(), "ZOR.ZORUInt64");
    value <<= ZORUString(u"text");
    EXPECT_EQ(value.getTypeDesc(), "ZOR.ZORUString");
    const ZORUInt8 bytes[] = {1, 2};
    value.insertArray(bytes, 2, 0, named("ZOR.ZORUInt8"), nullptr);
    EXPECT_EQ(value.getTypeDesc(), "ZOR.ZORUInt8DynamicArray");
}

// The replacement text is not searched again: turning a into aa makes six letters out of three,
// where a search that restarted inside the inserted text would never end. An empty pattern leaves
// the text as it is, although it could be said to match everywhere.
TEST(StringUtility, ReplaceChangesEveryOccurrenceOnce) {
    const auto& util = StringUtility::baseStringUtilityInstance_19_0();
    const struct {
        const char16_t* text;
        const char16_t* from;
        const char16_t* to;
        const char16_t* result;
    } rows[] = {
        {u"a/b/c/", u"/", u"\\", u"a\\b\\c\\"},
        {u"no slash", u"/", u"\\", u"no slash"},
        {u"aaa", u"a", u"aa", u"aaaaaa"},
        {u"abab", u"ab", u"", u""},
        {u"abc", u"", u"x", u"abc"},
    };
    for (const auto& row : rows) {
        ZORUString text(row.text);
        // The text is changed in place and returned by reference, so the address must be that of
        // the argument and not of a copy.
        EXPECT_EQ(&util.replace(text, row.from, row.to), &text);
        EXPECT_EQ(text, ZORUString(row.result)) << ZORUString(row.text).length();
    }
}

// Two separately named sequence types share the same element type and count as equal, while each
// keeps its own name and UUID. Code that looks types up by name or UUID therefore still tells them
// apart.
TEST(TypeCodeEquality, TheTwoUnitValueSequencesAreEqualBothWaysAndKeepTheirNames) {
    const ZORTypeCode_19_0 units = named("ZOR.Util.Units.FloatValueSequence");
    const ZORTypeCode_19_0 persistence = named("ZOR.PersistenceFW.CAEData.FloatValueSequence");
    ASSERT_TRUE(units);
    ASSERT_TRUE(persistence);
    EXPECT_EQ(persistence->getName(), "ZOR.PersistenceFW.CAEData.FloatValueSequence");
    EXPECT_EQ(persistence->getUUID(), genUUID_19_0("ZOR.PersistenceFW.CAEData.FloatValueSequence"));
    EXPECT_EQ(persistence->getKind(), tk_sequence);
    EXPECT_EQ(persistence->getContentType()->getName(), "ZOR.Util.Units.FloatValue");
    // Both orders are listed because equality must not depend on which side asks. The false rows
    // bound the exception: a sequence does not equal its element type, and sequences of other
    // elements stay different, even ones as close as int32 and uint32.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } rows[] = {
        {"ZOR.Util.Units.FloatValueSequence", "ZOR.PersistenceFW.CAEData.FloatValueSequence", true},
        {"ZOR.PersistenceFW.CAEData.FloatValueSequence", "ZOR.Util.Units.FloatValueSequence", true},
        {"ZOR.PersistenceFW.CAEData.FloatValueSequence",
         "ZOR.PersistenceFW.CAEData.FloatValueSequence", true},
        {"ZOR.PersistenceFW.CAEData.FloatValueSequence", "ZOR.Util.Units.FloatValue", false},
        {"ZOR.Util.Units.FloatValueSequence", "ZOR.ZORReal64Sequence", false},
        {"ZOR.PersistenceFW.CAEData.FloatValueSequence", "ZOR.ZORReal64Sequence", false},
        {"ZOR.ZORInt32Sequence", "ZOR.ZORUInt32Sequence", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(named(row.a).equal(named(row.b)), row.equal) << row.a << " / " << row.b;
}

}  // namespace
