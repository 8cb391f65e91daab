// Typed values: every value kind goes into a ZORAny_19_0 and comes out unchanged; every
// extraction answers false, and leaves its target alone, for any other kind, an empty value
// and a blocked one; a malformed stream raises and never reads past its end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "binding/Marshalling.h"
#include "support/CountingService.h"
#include "support/FakePersistentObject.h"
#include "support/RaisedText.h"
#include "support/RawValue.h"

using namespace ZOR;
using Util::Units::FloatValue;

namespace {

// What a kind needs for the tests: a sample, a distinct sentinel, and equality.
template <class T>
struct Values {
    // For ZORInt8 this is -128, for unsigned kinds 0, for floating kinds the most negative finite
    // value. None of them equals the sentinel 1, so a target that was not written can be told from
    // one that was.
    static T sample() { return std::numeric_limits<T>::lowest(); }
    static T sentinel() { return T(1); }
    static bool equal(const T& a, const T& b) { return a == b; }
};
template <>
struct Values<ZORBool> {
    static bool sample() { return true; }
    static bool sentinel() { return false; }
    static bool equal(bool a, bool b) { return a == b; }
};
template <>
struct Values<ZORReal64> {
    // Negative zero equals positive zero under ==, so a lost sign would pass a plain comparison.
    // That is why equal also compares the sign bits: -0.0 and 0.0 are different values here.
    static double sample() { return -0.0; }
    static double sentinel() { return 1.5; }
    static bool equal(double a, double b) { return std::signbit(a) == std::signbit(b) && a == b; }
};
template <>
struct Values<ZORUString> {
    // The last character lies outside the basic plane and takes two UTF-16 units, so the text is 8
    // units long although it shows 7 characters. Counting characters instead of units would cut
    // it.
    static ZORUString sample() { return u"Gr\u00fc\u00dfe \U0001F600"; }
    static ZORUString sentinel() { return u"untouched"; }
    static bool equal(const ZORUString& a, const ZORUString& b) { return a == b; }
};
template <>
struct Values<FloatValue> {
    // Takes the largest 16-bit and 8-bit values for the first two fields, so that a field written
    // too narrow or with a sign shows, and a negative zero for the last.
    static FloatValue sample() { return {65535, 255, 0, -0.0}; }
    static FloatValue sentinel() { return {1, 2, 3, 4.0}; }
    static bool equal(const FloatValue& a, const FloatValue& b) {
        // The value goes through the comparison of ZORReal64, so the sign of a zero counts here
        // too.
        return a.unit == b.unit && a.system == b.system && a.flags == b.flags &&
               Values<ZORReal64>::equal(a.value, b.value);
    }
};
// Two records that live as long as the tests.
ZOR::Test::FakePersistentObject g_records[2];
// With true, narrow adds a reference for r, which the returned object releases at its end. The
// reference counts expected further down rely on this.
PersistentObjectReference referenceTo(ZORIServiceInterface* service) {
    PersistentObjectReference r;
    r.narrow(service, true);
    return r;
}
template <>
struct Values<PersistentObjectReference> {
    static PersistentObjectReference sample() { return referenceTo(&g_records[0]); }
    static PersistentObjectReference sentinel() { return referenceTo(&g_records[1]); }
    static bool equal(const PersistentObjectReference& a, const PersistentObjectReference& b) {
        // Compares identity: two references are equal when they hold the same service object,
        // whatever that object contains.
        return a.getService() == b.getService();
    }
};
// Builds the sample of a sequence from that of its element, so every element kind also gets its
// sequence tested without a specialization of its own.
template <class E>
struct Values<ZORSequence<E>> {
    static ZORSequence<E> of(std::initializer_list<E> elements) {
        ZORSequence<E> s;
        for (const E& e : elements) s.append(e);
        return s;
    }
    static ZORSequence<E> sample() {
        // The sentinel in the middle makes neighbours differ, so swapped or repeated elements are
        // noticed. With three elements against the sentinel's one, the lengths differ as well.
        return of({Values<E>::sample(), Values<E>::sentinel(), Values<E>::sample()});
    }
    static ZORSequence<E> sentinel() { return of({Values<E>::sentinel()}); }
    static bool equal(const ZORSequence<E>& a, const ZORSequence<E>& b) {
        // The lengths are compared first, so that at(i) below stays in range for b too.
        if (a.length() != b.length()) return false;
        for (ZORUInt64 i = 0; i < a.length(); ++i)
            if (!Values<E>::equal(a.at(i), b.at(i))) return false;
        return true;
    }
};

template <class... T>
struct KindList {};
using AllKinds =
    KindList<ZORInt8, ZORUInt8, ZORInt16, ZORUInt16, ZORInt32, ZORUInt32, ZORInt64, ZORUInt64,
             ZORReal32, ZORReal64, ZORBool, ZORUString, FloatValue, ZORSequence<ZORInt8>,
             ZORSequence<ZORUInt8>, ZORSequence<ZORInt16>, ZORSequence<ZORUInt16>,
             ZORSequence<ZORInt32>, ZORSequence<ZORUInt32>, ZORSequence<ZORInt64>,
             ZORSequence<ZORUInt64>, ZORSequence<ZORReal32>, ZORSequence<ZORReal64>,
             ZORSequence<ZORBool>, ZORSequence<ZORUString>, ZORSequence<FloatValue>,
             PersistentObjectReference, PersistentObjectReferenceSequence>;

template <class T>
ZORAny_19_0 holding(const T& value) {
    ZORAny_19_0 any;
    any <<= value;
    return any;
}
// Single references have no insertion operator: the framework puts them in.
ZORAny_19_0 holdingReference(ZORIServiceInterface* service) {
    ZORAny_19_0 any;
    // The type code is given apart from the content, and the callback writes only the interface. A
    // null service can be stored this way too, which a test below uses.
    any.insertAs(getTC<PersistenceFW::CAEData::IPersistentObjectInterface>(),
                 [&](ZORMarshaller_19_0& stream) { stream.insertInterface(service); });
    return any;
}
// This specialization has to stand before oneOfEach, the first code that asks for holding with a
// reference. There the general form would look for an insertion operator that single references do
// not have.
template <>
ZORAny_19_0 holding(const PersistentObjectReference& value) {
    return holdingReference(value.getService());
}

// One value of every kind, for the mismatch matrix.
template <class... T>
std::vector<ZORAny_19_0> oneOfEach(KindList<T...>) {
    // Expands to one call for each kind, in the order of the list. The braces form an
    // initializer_list, so the values are copied into the vector.
    return {holding(Values<T>::sample())...};
}

template <class T>
class ValueKind : public testing::Test {};
// Turns the KindList into the type list that gtest expects. Since the matrix is built from the
// same AllKinds, a kind added there is both run as a suite and offered to every other kind as a
// mismatch.
template <class L>
struct ToTypes;
template <class... T>
struct ToTypes<KindList<T...>> {
    using type = testing::Types<T...>;
};
TYPED_TEST_SUITE(ValueKind, ToTypes<AllKinds>::type);

TYPED_TEST(ValueKind, RoundTripReturnsTheValueExactlyAndLeavesTheContainerAsItWas) {
    using V = Values<TypeParam>;
    const ZORAny_19_0 any = holding(V::sample());
    // The second pass shows that extraction keeps no read position in the container: it must start
    // again from the first byte.
    for (int twice = 0; twice < 2; ++twice) {
        // Starting from the sentinel exposes an extraction that answers true without writing.
        TypeParam out = V::sentinel();
        ASSERT_TRUE(any >>= out);
        EXPECT_TRUE(V::equal(out, V::sample()));
    }
    const ZORAny_19_0 copy(any);  // deep: the copy reads the same
    TypeParam out = V::sentinel();
    EXPECT_TRUE(copy >>= out);
    EXPECT_TRUE(V::equal(out, V::sample()));
}

// Bytes carry no live object: a value that holds a reference cannot leave as bytes.
template <class T>
constexpr bool kHoldsReferences = std::is_same_v<T, PersistentObjectReference> ||
                                  std::is_same_v<T, PersistentObjectReferenceSequence>;

TYPED_TEST(ValueKind, ExportedBytesImportAsTheSameValueUnlessTheyHoldReferences) {
    using V = Values<TypeParam>;
    const ZORAny_19_0 any = holding(V::sample());
    ZORSequence<ZORUInt8> bytes;
    // One byte is there beforehand for both branches: a refused export must leave it, hence the
    // length 1, and a successful one must replace it, or the 9 would lead the bytes given to the
    // import.
    bytes.append(9);
    if constexpr (kHoldsReferences<TypeParam>) {
        EXPECT_THROW(any.exportToSequence(bytes), ZORException_19);
        EXPECT_EQ(bytes.length(), 1u);
    } else {
        any.exportToSequence(bytes);
        ZORAny_19_0 back;
        // Gives the container another type and value first, so the import has to replace both.
        back <<= ZORInt8(1);
        back.importFromSequence(bytes);
        EXPECT_TRUE(back.getType().equal(any.getType()));
        TypeParam out = V::sentinel();
        ASSERT_TRUE(back >>= out);
        EXPECT_TRUE(V::equal(out, V::sample()));
    }
}

TYPED_TEST(ValueKind, AnythingButItsOwnKindAnswersFalseAndLeavesTheTarget) {
    using V = Values<TypeParam>;
    const ZORTypeCode_19_0 own = holding(V::sample()).getType();
    // The list has 28 kinds, and the three special values added below make 31 cases. One of them
    // is the real match and 30 must answer false.
    std::vector<ZORAny_19_0> cases = oneOfEach(AllKinds{});
    cases.emplace_back();                     // empty
    cases.emplace_back().initializeStream();  // a stream but no type
    cases.push_back(holding(V::sample()));    // its own kind, but blocked
    cases.back().setFlag(1);
    int matches = 0;
    for (const ZORAny_19_0& any : cases) {
        // The flag is tested along with the type, so the blocked value of the own kind is not
        // skipped as a match but has to be refused like a foreign one.
        if (any.getFlag() == 0 && any.getType().equal(own)) {
            ++matches;
            continue;
        }
        TypeParam out = V::sentinel();
        // An empty value has no type code, so the name is read only when there is one.
        EXPECT_FALSE(any >>= out) << (any.getType() ? any.getType()->getName() : "(none)");
        EXPECT_TRUE(V::equal(out, V::sentinel()));
    }
    // Exactly one match proves that the own kind was in the list and that no two kinds share a
    // type code. With two equal codes, a wrong extraction would be skipped above.
    EXPECT_EQ(matches, 1);
}

TEST(FloatValueSequence, EmptySequenceWritesOnlyItsCountAndEmptiesATarget) {
    const ZORAny_19_0 any = holding(FloatValueSequence());
    EXPECT_EQ(any.getStream()->bytes().size(), sizeof(ZORUInt32));
    // The target starts with three elements, so an extraction that appended instead of replacing
    // would leave them there.
    FloatValueSequence target = Values<FloatValueSequence>::sample();
    ASSERT_TRUE(any >>= target);
    EXPECT_EQ(target.length(), 0u);
}

TEST(FloatValueSequence, ExtractionIntoASharedTargetLeavesTheOtherHolder) {
    const ZORAny_19_0 any = holding(Values<FloatValueSequence>::sample());
    FloatValueSequence target = Values<FloatValueSequence>::sentinel();
    // The copy shares the target's block, so the extraction must give the target a block of its
    // own before it writes.
    const FloatValueSequence other(target);
    ASSERT_TRUE(any >>= target);
    EXPECT_TRUE(Values<FloatValueSequence>::equal(other, Values<FloatValueSequence>::sentinel()));
    EXPECT_TRUE(Values<FloatValueSequence>::equal(target, Values<FloatValueSequence>::sample()));
}

TEST(References, NullElementsAndRecordsComeBackAndEveryReferenceIsReleased) {
    ZOR::Test::FakePersistentObject record;
    {
        PersistentObjectReferenceSequence source;
        source.append(referenceTo(&record));
        // A null element between two real ones must keep its place, or the third record would come
        // back at index 1.
        source.append(PersistentObjectReference());
        source.append(referenceTo(&record));
        const ZORAny_19_0 any = holding(source);
        // Drops the source's two references, so that the count checked next is that of the stream
        // alone.
        source = PersistentObjectReferenceSequence();
        EXPECT_EQ(record.count(), 2);  // the stream keeps its own references

        PersistentObjectReferenceSequence target =
            Values<PersistentObjectReferenceSequence>::sentinel();
        const PersistentObjectReferenceSequence other(target);
        ASSERT_TRUE(any >>= target);
        ASSERT_EQ(target.length(), 3u);
        EXPECT_EQ(target.at(0).get(), &record);
        EXPECT_TRUE(target.at(1).isEmpty());
        EXPECT_EQ(target.at(2).get(), &record);
        // Two references belong to the stream and two to the target; the null element adds none.
        EXPECT_EQ(record.count(), 4);
        EXPECT_TRUE(Values<PersistentObjectReferenceSequence>::equal(
            other, Values<PersistentObjectReferenceSequence>::sentinel()));
    }
    // Checked after the scope has ended, when the container and all sequences are gone: any
    // reference added and not released would remain here.
    EXPECT_EQ(record.count(), 0);
}

TEST(References, ASingleNullReferenceEmptiesTheTarget) {
    PersistentObjectReference target = Values<PersistentObjectReference>::sample();
    // g_records is shared with other tests, so the count is compared with its value at this
    // moment, which includes the target's own reference.
    const int before = g_records[0].count();
    ASSERT_TRUE(holdingReference(nullptr) >>= target);
    EXPECT_TRUE(target.isEmpty());
    EXPECT_EQ(g_records[0].count(), before - 1);
}

// A failed cast is raised after the target let go of what it held: a single target ends
// empty; in a sequence the elements before the failing one hold their new references, the
// failing one is empty and those after it keep their old ones.
TEST(References, AServiceThatIsNoRecordRaisesTheCastFailureAfterTheTargetLetGo) {
    // Implements the service interface, so it can go into the stream, but not the record
    // interface, so the cast on extraction has to fail.
    ZOR::Test::CountingService foreign;
    ZOR::Test::FakePersistentObject old[3], fresh;
    // Passes only for a system exception with the expected code. A call that returns is recorded
    // as a failure, and an exception of another type leaves the lambda and fails the test.
    const auto expectCastFailure = [](auto&& extract) {
        try {
            extract();
            ADD_FAILURE() << "no cast failure";
        } catch (const ZORSystemException_19& e) {
            EXPECT_EQ(e.getCode(), 2010000001);
        }
    };
    {
        const ZORAny_19_0 one = holdingReference(&foreign);
        PersistentObjectReference target = referenceTo(&old[0]);
        expectCastFailure([&] { (void)(one >>= target); });
        EXPECT_TRUE(target.isEmpty());
        // The target held the only reference to this record, so 0 shows that it was released
        // although the extraction raised.
        EXPECT_EQ(old[0].count(), 0);

        ZORAny_19_0 many;
        // Writes the layout of a sequence by hand, the count followed by one interface per
        // element, to place the foreign service exactly in the middle.
        many.insertAs(getTC<PersistentObjectReferenceSequence>(), [&](ZORMarshaller_19_0& s) {
            s.insertCount(3);
            s.insertInterface(&fresh);
            s.insertInterface(&foreign);
            s.insertInterface(&fresh);
        });
        PersistentObjectReferenceSequence target3;
        for (auto& record : old) target3.append(referenceTo(&record));
        // Shares the block of target3, so the partial change below must not reach it.
        const PersistentObjectReferenceSequence other(target3);
        expectCastFailure([&] { (void)(many >>= target3); });
        ASSERT_EQ(target3.length(), 3u);
        EXPECT_EQ(target3.at(0).getService(), &fresh);
        EXPECT_TRUE(target3.at(1).isEmpty());
        EXPECT_EQ(target3.at(2).getService(), &old[2]);
        // The target was made its own first: the sequence that shared its block keeps all.
        ASSERT_EQ(other.length(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(other.at(i).getService(), &old[i]) << i;
    }
    // The containers and targets are gone by now, so a reference taken for the failed cast and
    // never returned would show as a count above 0.
    EXPECT_EQ(foreign.count(), 0);
    EXPECT_EQ(fresh.count(), 0);
}

using ZOR::Test::rawValue;

// For values whose type code fits but whose bytes do not. Extraction has to raise here: the answer
// false is kept for another kind, an empty value or a blocked one.
template <class T>
void expectRaiseAndUntouched(const ZORAny_19_0& any) {
    T out = Values<T>::sentinel();
    EXPECT_THROW(any >>= out, ZORException_19);
    EXPECT_TRUE(Values<T>::equal(out, Values<T>::sentinel()));
}

TEST(MalformedStream, EveryTruncationOfAValueRaisesAndLeavesTheTarget) {
    auto truncations = [](const ZORAny_19_0& whole) {
        std::vector<ZORAny_19_0> cut;
        const auto& bytes = whole.getStream()->bytes();
        // Cuts to every length from 0 up to one byte less than the whole. A FloatValue of 12 bytes
        // gives 12 cases, 0 to 11 bytes long, all with the original type code. Each case has its
        // own copy of the bytes, so the list outlives the temporary value it was cut from.
        for (std::size_t n = 0; n < bytes.size(); ++n)
            cut.push_back(
                rawValue(whole.getType(), std::vector<ZORUInt8>(bytes.begin(), bytes.begin() + n)));
        return cut;
    };
    for (const auto& any : truncations(holding(Values<FloatValue>::sample())))
        expectRaiseAndUntouched<FloatValue>(any);
    for (const auto& any : truncations(holding(Values<ZORUString>::sample())))
        expectRaiseAndUntouched<ZORUString>(any);
    for (const auto& any : truncations(holding(Values<FloatValueSequence>::sample())))
        expectRaiseAndUntouched<FloatValueSequence>(any);
    for (const auto& any : truncations(holding(Values<ZORUStringSequence>::sample())))
        expectRaiseAndUntouched<ZORUStringSequence>(any);
    for (const auto& any : truncations(holding(Values<ZORReal64Sequence>::sample())))
        expectRaiseAndUntouched<ZORReal64Sequence>(any);
    for (const auto& any : truncations(holding(Values<ZORInt32>::sample()))) {
        ZORInt32 out = 7;
        EXPECT_THROW(any >>= out, ZORException_19);
        EXPECT_EQ(out, 7);
    }
}

TEST(MalformedStream, CountsBeyondTheRemainingBytesRaiseBeforeAnyAllocation) {
    // Four billion elements announced, none there: a blind allocation would ask for tens
    // of gigabytes.
    const std::vector<ZORUInt8> huge = {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0};
    expectRaiseAndUntouched<ZORReal64Sequence>(rawValue(getTC<ZORReal64Sequence>(), huge));
    expectRaiseAndUntouched<ZORBoolSequence>(rawValue(getTC<ZORBoolSequence>(), huge));
    expectRaiseAndUntouched<ZORUStringSequence>(rawValue(getTC<ZORUStringSequence>(), huge));
    expectRaiseAndUntouched<FloatValueSequence>(rawValue(getTC<FloatValueSequence>(), huge));
    expectRaiseAndUntouched<ZORUString>(rawValue(getTC<ZORUString>(), huge));

    // Twelve unit values announced, the bytes of eleven there (12 bytes each: 2 + 1 + 1 + 8):
    // the count itself is refused, before the elements are read up to the end of the stream.
    FloatValueSequence twelve;
    for (int i = 0; i < 12; ++i) twelve.append(Values<FloatValue>::sample());
    const ZORAny_19_0 whole = holding(twelve);
    const auto& bytes = whole.getStream()->bytes();
    // Confirms the layout the next step depends on: 4 bytes of count and 12 elements of 12 bytes,
    // 148 in all.
    ASSERT_EQ(bytes.size(), 4u + 12 * 12);
    // Removing one element leaves 132 bytes after the count, room for 11 elements where 12 are
    // announced. A check that assumed one byte per element would accept this count, since 12 is
    // below 132.
    const ZORAny_19_0 eleven =
        rawValue(whole.getType(), std::vector<ZORUInt8>(bytes.begin(), bytes.end() - 12));
    FloatValueSequence out;
    // The text is compared because a read past the end would raise as well; only the message tells
    // that the count was refused first.
    EXPECT_EQ(ZOR::Test::raisedText([&] { (void)(eleven >>= out); }),
              "ZORMarshaller_19_0: count exceeds the bytes left in the stream");
    EXPECT_TRUE(out.empty());
}

TEST(MalformedStream, BoolsOtherThanZeroOrOneRaise) {
    // The first four bytes are the count 1, the fifth is the element 2. A single bool, as below,
    // has no count in front of it.
    expectRaiseAndUntouched<ZORBoolSequence>(rawValue(getTC<ZORBoolSequence>(), {1, 0, 0, 0, 2}));
    bool out = false;
    EXPECT_THROW(rawValue(getTC<ZORBool>(), {7}) >>= out, ZORException_19);
    EXPECT_FALSE(out);
}

TEST(Marshaller, CountsAboveThirtyTwoBitsRaiseInsteadOfBeingCut) {
    ZORMarshaller_19_0 stream;
    stream.insertCount(std::numeric_limits<ZORUInt32>::max());
    // The shift is done in 64 bits and gives 4294967296, one more than the count accepted above.
    // Cut to 32 bits it would be written as 0.
    EXPECT_THROW(stream.insertCount(ZORUInt64{1} << 32), ZORException_19);
    // Only the first count is in the stream: the refused one must raise before it writes a byte.
    EXPECT_EQ(stream.bytes().size(), sizeof(ZORUInt32));
}

TEST(Marshaller, ACursorOutsideTheStreamRaises) {
    ZORMarshaller_19_0 stream;
    stream.insertUInt32(5);
    // Eight readable bytes that do not belong to the stream. Four bytes could be read here without
    // trouble, so only a comparison with the stream's own range can refuse the cursor.
    const ZORUInt8 elsewhere[8] = {};
    const ZORUInt8* cursor = elsewhere;
    ZORUInt32 out = 0;
    EXPECT_THROW(stream.extractUInt32(&out, cursor), ZORException_19);
    // A refused read must not move the cursor.
    EXPECT_EQ(cursor, elsewhere);
    // Sets the cursor to the first byte of the stream. The extraction then moves it by the four
    // bytes it read, which leaves nothing remaining.
    stream.getReadPosition(cursor);
    stream.extractUInt32(&out, cursor);
    EXPECT_EQ(out, 5u);
    EXPECT_EQ(stream.remaining(cursor), 0u);
}

TEST(ResultMarshalling, CodeTextAndParametersComeBack) {
    ZORResult_19_0 result(42, "it failed");
    result.addParam("first");
    result.addParam("second");
    ZORMarshaller_19_0 stream;
    result.marshaller_insert(stream);
    ZORResult_19_0 out;
    // The cursor is null until getReadPosition points it at the stream. The extraction moves it
    // on, so a remainder of 0 shows that it consumed all that the insertion wrote.
    const ZORUInt8* cursor = nullptr;
    stream.getReadPosition(cursor);
    out.marshaller_extract(stream, cursor);
    EXPECT_EQ(out.getCode(), 42);
    // The parameters follow the text in the order in which they were added, each after one space.
    EXPECT_EQ(out.toString(0, 1), "it failed first second");
    EXPECT_EQ(stream.remaining(cursor), 0u);
}

}  // namespace
