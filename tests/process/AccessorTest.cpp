// The accessor of every value kind against a real record, seen through the framework alone:
// which key each operation writes, which set flag it changes (and that no other flag moves),
// what the record holds afterwards, and that unset writes the kind's empty value. Each kind
// brings its own table of cases and its own reading of the record.
#include <ZOR/PersistenceFW/CAEData/IGenericContainerInterface.h>

#include <climits>
#include <cstdint>
#include <sstream>

#include "ProcessFixture.h"
#include "core/Narrow.h"
#include "process/Accessors.h"
#include "support/PfwArrays.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

namespace CAE = PersistenceFW::CAEData;
using Util::Units::FloatValue;

// Values as text, in the forms the records are compared in.
std::string show(bool v) {
    return v ? "true" : "false";
}
std::string show(ZORInt32 v) {
    return std::to_string(v);
}
std::string show(ZORInt64 v) {
    return std::to_string(v);
}
std::string show(ZORUInt64 v) {
    return std::to_string(v);
}
std::string show(ZORReal64 v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}
std::string show(const ZORUString& v) {
    return '"' + utf8(v) + '"';
}
std::string show(const FloatValue& v) {
    return "{" + std::to_string(v.unit) + "," + std::to_string(v.system) + "," +
           std::to_string(v.flags) + "," + show(v.value) + "}";
}
// An object of the object model or a persistent object: the GUID of its record.
template <class I>
std::string show(const ZORSmartPointer<I>& v) {
    if (!v) return "null";
    if (const auto record = narrowQuietly<CAE::IPersistentObjectInterface>(v)) {
        ZORUUID guid;
        EXPECT_TRUE(record->getGUID(guid).isOk());
        return guid.toString();
    }
    return ZORSmartPointer<IKAMObjectInterface>(v)->getGUID().toString();
}
template <class Elements>
std::string showAll(const Elements& elements) {
    std::string out = "[";
    for (const auto& e : elements) out += (out.size() > 1 ? "," : "") + show(e);
    return out + "]";
}
template <class T>
std::string show(const ZORDynamicArray<T>& v) {
    return showAll(elementsOf(v));
}
template <class T>
std::string show(const ZORSequence<T>& v) {
    return showAll(v);
}
// A shown list with one more element at its end.
std::string appendedText(const std::string& list, const std::string& element) {
    return list == "[]" ? "[" + element + "]"
                        : list.substr(0, list.size() - 1) + "," + element + "]";
}

// What a test knows of a kind, apart from the accessors: how the record keeps it (the
// framework's read of the key, shown as text), the operation that writes it, and its cases.
template <class K, class Stored, auto Read>
struct OneKeyProbe {
    using Kind = K;
    using Key = ZORUString;
    static std::set<std::string> keysOf(const Key& key) { return {utf8(key)}; }
    static std::string stored(const DynamicRecord& record, const Key& key) {
        Stored value{};
        EXPECT_TRUE((record.get()->*Read)(key, value).isOk());
        return show(value);
    }
    // The record's form of a value: here, the value itself.
    static std::string storedForm(const typename K::Value& value) { return show(value); }
};

template <class P>
struct Case {
    typename P::Key key;
    int flag;
    typename P::Kind::Value value;
};

#define QUORVEL_SCALAR_PROBE(Name, Type, write_)                                       \
    struct Name##Probe                                                                 \
        : OneKeyProbe<Kind::Name, Type,                                                \
                      &CAE::IDynamicPersistentObjectInterface::get##Name##Attribute> { \
        static constexpr const char* write = write_;                                   \
        static std::vector<Case<Name##Probe>> cases(ProcessFixture&);                  \
    };
QUORVEL_SCALAR_PROBE(Int32, ZORInt32, "setInt32Attribute")
QUORVEL_SCALAR_PROBE(Int64, ZORInt64, "setInt64Attribute")
QUORVEL_SCALAR_PROBE(UInt64, ZORUInt64, "setUInt64Attribute")
QUORVEL_SCALAR_PROBE(Bool, bool, "setBoolAttribute")
QUORVEL_SCALAR_PROBE(String, ZORUString, "setStringAttribute")
QUORVEL_SCALAR_PROBE(FloatValue, FloatValue, "setFloatValueAttribute")
#undef QUORVEL_SCALAR_PROBE

#define QUORVEL_ARRAY_PROBE(Name, Element)                                                  \
    struct Name##ArrayProbe                                                                 \
        : OneKeyProbe<Kind::Name##Array, ZORDynamicArray<Element>,                          \
                      &CAE::IDynamicPersistentObjectInterface::get##Name##ArrayAttribute> { \
        static constexpr const char* write = "set" #Name "ArrayAttribute";                  \
        static std::vector<Case<Name##ArrayProbe>> cases(ProcessFixture&);                  \
        static Element element(ProcessFixture&);                                            \
    };
QUORVEL_ARRAY_PROBE(Int32, ZORInt32)
QUORVEL_ARRAY_PROBE(Int64, ZORInt64)
QUORVEL_ARRAY_PROBE(Real64, ZORReal64)
#undef QUORVEL_ARRAY_PROBE

using CompRepRepository = ZORSmartPointer<IKAMCompRepRepositoryInterface>;
using GenericContainer = ZORSmartPointer<CAE::IGenericContainerInterface>;
using LoadEvent = ZORSmartPointer<IKAMLoadEventInterface>;

struct ObjectReferenceProbe
    : OneKeyProbe<Kind::ObjectReference<IKAMCompRepRepositoryInterface>, PersistentRecord,
                  &CAE::IDynamicPersistentObjectInterface::getObjectReferenceAttribute> {
    static constexpr const char* write = "setObjectReferenceAttribute";
    static std::vector<Case<ObjectReferenceProbe>> cases(ProcessFixture&);
};
struct PersistentObjectReferenceProbe
    : OneKeyProbe<Kind::PersistentObjectReference<CAE::IGenericContainerInterface>,
                  PersistentRecord,
                  &CAE::IDynamicPersistentObjectInterface::getObjectReferenceAttribute> {
    static constexpr const char* write = "setObjectReferenceAttribute";
    static std::vector<Case<PersistentObjectReferenceProbe>> cases(ProcessFixture&);
};
struct ObjectListProbe
    : OneKeyProbe<Kind::ObjectList<IKAMLoadEventInterface>, CAE::PersistentObjectArray,
                  &CAE::IDynamicPersistentObjectInterface::getObjectReferenceArrayAttribute> {
    static constexpr const char* write = "setObjectReferenceArrayAttribute";
    static std::vector<Case<ObjectListProbe>> cases(ProcessFixture&);
    static LoadEvent element(ProcessFixture&);
};

// A packed list: the joined text, then the offsets and lengths in UTF-16 code units.
struct PackedStringListProbe {
    using Kind = Kind::PackedStringList;
    using Key = PackedKeys;
    static constexpr const char* write = "setStringAttribute";
    static std::set<std::string> keysOf(const Key& keys) {
        return {utf8(keys.text), utf8(keys.offsets), utf8(keys.lengths)};
    }
    static std::string stored(const DynamicRecord& record, const Key& keys) {
        return StringProbe::stored(record, keys.text) + " " +
               Int32ArrayProbe::stored(record, keys.offsets) + " " +
               Int32ArrayProbe::stored(record, keys.lengths);
    }
    static std::string storedForm(const ZORSequence<ZORUString>& items) {
        ZORUString text;
        std::string offsets = "[", lengths = "[";
        for (const ZORUString& item : items) {
            const char* comma = offsets.size() > 1 ? "," : "";
            offsets += comma + std::to_string(text.length());
            lengths += comma + std::to_string(item.length());
            text += item;
        }
        return show(text) + " " + offsets + "] " + lengths + "]";
    }
    static std::vector<Case<PackedStringListProbe>> cases(ProcessFixture&);
};

// The tables. Each case has its own key and flag; the flags include 0 and an index above 127.
template <class V>
ZORSequence<V> sequenceOf(std::initializer_list<V> values) {
    ZORSequence<V> out;
    for (const V& v : values) out.append(v);
    return out;
}

std::vector<Case<Int32Probe>> Int32Probe::cases(ProcessFixture&) {
    return {{u"NumModes", 28, 7}, {u"Lowest", 200, INT32_MIN}, {u"Zero", 0, 0}};
}
std::vector<Case<Int64Probe>> Int64Probe::cases(ProcessFixture&) {
    return {{u"SpcID", 13, ZORInt64{1} << 40}, {u"Negative", 255, -5}};
}
std::vector<Case<UInt64Probe>> UInt64Probe::cases(ProcessFixture&) {
    return {{u"Stamp", 7, UINT64_MAX}};
}
std::vector<Case<BoolProbe>> BoolProbe::cases(ProcessFixture&) {
    return {{u"RunMe", 1, true}, {u"Reduce", 3, false}};
}
std::vector<Case<StringProbe>> StringProbe::cases(ProcessFixture&) {
    return {{u"PartName", 2, u"Wing \u00fcber \U0001F600"}, {u"SolverDB", 18, u""}};
}
std::vector<Case<FloatValueProbe>> FloatValueProbe::cases(ProcessFixture&) {
    return {{u"LowFreq", 26, FloatValue{3, 2, 1, 12.5}},
            {u"HighFreq", 27, FloatValue{0, 0, 0, -0.25}}};
}
std::vector<Case<Int32ArrayProbe>> Int32ArrayProbe::cases(ProcessFixture&) {
    return {{u"Offsets", 7, arrayOf<ZORInt32>({0, 2, 2})}, {u"None", 8, {}}};
}
ZORInt32 Int32ArrayProbe::element(ProcessFixture&) {
    return 5;
}
std::vector<Case<Int64ArrayProbe>> Int64ArrayProbe::cases(ProcessFixture&) {
    return {{u"IDs", 4, arrayOf<ZORInt64>({ZORInt64{1} << 33, -1})}};
}
ZORInt64 Int64ArrayProbe::element(ProcessFixture&) {
    return 9;
}
std::vector<Case<Real64ArrayProbe>> Real64ArrayProbe::cases(ProcessFixture&) {
    return {{u"LoadScaleFactors", 5, arrayOf<ZORReal64>({0.5, -1.25})}};
}
ZORReal64 Real64ArrayProbe::element(ProcessFixture&) {
    return 2.0;
}
std::vector<Case<ObjectReferenceProbe>> ObjectReferenceProbe::cases(ProcessFixture& f) {
    return {{u"CompRepRepository", 38, f.element<IKAMCompRepRepositoryInterface>(u"Repository")},
            {u"Nothing", 9, {}}};
}
std::vector<Case<PersistentObjectReferenceProbe>> PersistentObjectReferenceProbe::cases(
    ProcessFixture& f) {
    return {{u"UnsharedSolutionContainer", 32, f.genericContainer(u"Solution")},
            {u"Nothing", 33, {}}};
}
std::vector<Case<ObjectListProbe>> ObjectListProbe::cases(ProcessFixture& f) {
    // An empty element keeps its place.
    return {{u"LoadEvents", 4,
             sequenceOf<LoadEvent>({f.element<IKAMLoadEventInterface>(u"Gravity"),
                                    {},
                                    f.element<IKAMLoadEventInterface>(u"Pressure")})},
            {u"NoEvents", 6, {}}};
}
LoadEvent ObjectListProbe::element(ProcessFixture& f) {
    return f.element<IKAMLoadEventInterface>(u"Wind");
}
std::vector<Case<PackedStringListProbe>> PackedStringListProbe::cases(ProcessFixture&) {
    return {{packedKeys(u"PartNamesString", u"PartNamesOffsets", u"PartNamesLengths"), 7,
             sequenceOf<ZORUString>({u"ab", u"", u"c"})},
            {packedKeys(u"Names", u"NamesOffsets", u"NamesLengths"), 8, {}}};
}

template <class P>
class AccessorContract : public ProcessFixture {
  protected:
    using A = Accessor<typename P::Kind>;
    using Value = typename P::Kind::Value;

    DynamicRecord record;
    ZORIService tie;
    KAMDynamicObject* object = nullptr;
    RecordView view;

    void SetUp() override {
        ProcessFixture::SetUp();
        record = pfw.record(u"Object");
        view = RecordView{record};
        tie = TestObjectTie::make(elementManager, record, 0);
        object = implementationOf<KAMDynamicObject>(tie);
    }
    static std::set<int> with(std::set<int> flags, int flag) {
        flags.insert(flag);
        return flags;
    }
};

using AllKinds =
    ::testing::Types<Int32Probe, Int64Probe, UInt64Probe, BoolProbe, StringProbe, FloatValueProbe,
                     Int32ArrayProbe, Int64ArrayProbe, Real64ArrayProbe, ObjectReferenceProbe,
                     PersistentObjectReferenceProbe, ObjectListProbe, PackedStringListProbe>;
TYPED_TEST_SUITE(AccessorContract, AllKinds);

TYPED_TEST(AccessorContract, EachOperationWritesItsKeyAndMovesOnlyItsFlag) {
    using P = TypeParam;
    using A = typename TestFixture::A;
    KAMDynamicObject& o = *this->object;
    for (const auto& c : P::cases(*this)) {
        SCOPED_TRACE(*P::keysOf(c.key).begin());
        const std::set<std::string> keys = this->view.keys();
        const std::set<int> flags = this->view.flags();
        const std::string empty = P::storedForm(typename TestFixture::Value{});

        // Never written: unset writes the empty value under the key; the flag stays clear.
        A::unset(o, c.key, c.flag);
        std::set<std::string> written = keys;
        for (const std::string& k : P::keysOf(c.key)) written.insert(k);
        EXPECT_EQ(this->view.keys(), written);
        EXPECT_EQ(this->view.flags(), flags);
        EXPECT_EQ(P::stored(this->record, c.key), empty);

        A::set(o, c.key, c.flag, c.value);
        EXPECT_EQ(this->view.keys(), written);
        EXPECT_EQ(this->view.flags(), this->with(flags, c.flag));
        EXPECT_EQ(P::stored(this->record, c.key), P::storedForm(c.value));
        EXPECT_TRUE(A::isSet(o, c.flag));

        // isSet is the record's flag alone, and get does not look at it.
        ASSERT_TRUE(this->record->clearAttributeSetFlag(static_cast<ZORUInt16>(c.flag)).isOk());
        EXPECT_FALSE(A::isSet(o, c.flag));
        EXPECT_EQ(show(A::get(o, c.key)), show(c.value));
        ASSERT_TRUE(this->record->setAttributeSetFlag(static_cast<ZORUInt16>(c.flag)).isOk());
        EXPECT_TRUE(A::isSet(o, c.flag));

        A::unset(o, c.key, c.flag);
        EXPECT_EQ(this->view.keys(), written);
        EXPECT_EQ(this->view.flags(), flags);
        EXPECT_EQ(P::stored(this->record, c.key), empty);
        EXPECT_EQ(show(A::get(o, c.key)), show(typename TestFixture::Value{}));
        EXPECT_FALSE(A::isSet(o, c.flag));
    }
}

// The flag step comes last: a write the framework refuses leaves the flag as it was.
TYPED_TEST(AccessorContract, ARefusedWriteLeavesTheFlagAsItWas) {
    using P = TypeParam;
    using A = typename TestFixture::A;
    KAMDynamicObject& o = *this->object;
    const auto c = P::cases(*this).front();
    HostCallRecorder host;
    host.fail(P::write, ZORResult_19_0(5, "refused"));
    EXPECT_EQ(raisedText([&] { A::set(o, c.key, c.flag, c.value); }), "refused");
    EXPECT_EQ(this->view.flags(), std::set<int>{});
    host.clearFailures();
    A::set(o, c.key, c.flag, c.value);
    host.fail(P::write, ZORResult_19_0(5, "refused"));
    EXPECT_EQ(raisedText([&] { A::unset(o, c.key, c.flag); }), "refused");
    EXPECT_EQ(this->view.flags(), std::set<int>{c.flag});
}

template <class P>
using AppendContract = AccessorContract<P>;
using AppendableKinds =
    ::testing::Types<Int32ArrayProbe, Int64ArrayProbe, Real64ArrayProbe, ObjectListProbe>;
TYPED_TEST_SUITE(AppendContract, AppendableKinds);

TYPED_TEST(AppendContract, AddToAppendsAtTheEndAndMarksOnlyItsFlag) {
    using P = TypeParam;
    using A = typename TestFixture::A;
    KAMDynamicObject& o = *this->object;
    const auto element = P::element(*this);
    for (const auto& c : P::cases(*this)) {
        SCOPED_TRACE(*P::keysOf(c.key).begin());
        A::unset(o, c.key, c.flag);
        const std::set<std::string> keys = this->view.keys();
        const std::set<int> flags = this->view.flags();

        // On no elements, one; the flag is marked.
        A::addTo(o, c.key, c.flag, element);
        EXPECT_EQ(P::stored(this->record, c.key), "[" + show(element) + "]");
        EXPECT_EQ(this->view.flags(), this->with(flags, c.flag));

        // On a stored list, at its end.
        A::set(o, c.key, c.flag, c.value);
        A::addTo(o, c.key, c.flag, element);
        EXPECT_EQ(P::stored(this->record, c.key),
                  appendedText(P::storedForm(c.value), show(element)));
        EXPECT_EQ(this->view.keys(), keys);
        EXPECT_EQ(this->view.flags(), this->with(flags, c.flag));
        A::unset(o, c.key, c.flag);
    }
}

}  // namespace
