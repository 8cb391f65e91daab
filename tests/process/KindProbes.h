// What the process tests know of each value kind, apart from the accessors: how a record keeps
// it (the framework's own read of its key or keys, shown as text), the framework operation
// that writes it, and a table of cases (key, flag, value) with an element for addTo.
#pragma once

#include <ZOR/PersistenceFW/CAEData/IGenericContainerInterface.h>
#include <ZOR/ZORAny.h>

#include <climits>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessFixture.h"
#include "core/Narrow.h"
#include "process/Accessors.h"
#include "support/PfwArrays.h"

namespace ZOR::Test {

namespace CAE = PersistenceFW::CAEData;
using Util::Units::FloatValue;

// Values as text, in the forms the records are compared in.
inline std::string show(bool v) {
    return v ? "true" : "false";
}
inline std::string show(ZORInt32 v) {
    return std::to_string(v);
}
inline std::string show(ZORInt64 v) {
    return std::to_string(v);
}
inline std::string show(ZORUInt64 v) {
    return std::to_string(v);
}
inline std::string show(ZORUInt8 v) {
    return std::to_string(v);
}
// A result: its code, whether it carries data, and its text with its parameters.
inline std::string show(const ZORResult_19_0& v) {
    return std::to_string(v.getCode()) + (v.getData() ? " data " : " ") + v.toString(0, 1);
}
inline std::string show(ZORReal64 v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}
inline std::string show(const ZORUString& v) {
    return '"' + utf8(v) + '"';
}
inline std::string show(const FloatValue& v) {
    return "{" + std::to_string(v.unit) + "," + std::to_string(v.system) + "," +
           std::to_string(v.flags) + "," + show(v.value) + "}";
}
// An object of the object model or a persistent object: the GUID of its record.
template <class I>
std::string show(const ZORSmartPointer<I>& v) {
    if (!v) return "null";
    if (const auto record = KAM::narrowQuietly<CAE::IPersistentObjectInterface>(v)) {
        ZORUUID guid;
        EXPECT_TRUE(record->getGUID(guid).isOk());
        return guid.toString();
    }
    return ZORSmartPointer<KAM::IKAMObjectInterface>(v)->getGUID().toString();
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
template <class V>
ZORSequence<V> sequenceOf(std::initializer_list<V> values) {
    ZORSequence<V> out;
    for (const V& v : values) out.append(v);
    return out;
}

// A value with one more element at its end, made apart from the accessors.
template <class T, class E>
ZORDynamicArray<T> appendedTo(const ZORDynamicArray<T>& values, const E& element) {
    std::vector<T> all = elementsOf(values);
    all.push_back(element);
    return arrayOf(all);
}
template <class T, class E>
ZORSequence<T> appendedTo(ZORSequence<T> values, const E& element) {
    values.append(element);
    return values;
}

template <class P>
struct Case {
    typename P::Key key;
    int flag;
    typename P::Kind::Value value;
};

// A kind stored under one key, read back with the framework's Read into a Stored.
template <class K, class Stored, auto Read>
struct OneKeyProbe {
    using Kind = K;
    using Key = ZORUString;
    static std::set<std::string> keysOf(const Key& key) { return {utf8(key)}; }
    static std::string stored(const KAM::DynamicRecord& record, const Key& key) {
        Stored value{};
        EXPECT_TRUE((record.get()->*Read)(key, value).isOk());
        return show(value);
    }
    // The record's form of a value: here, the value itself.
    static std::string storedForm(const typename K::Value& value) { return show(value); }
};

#define QUORVEL_SCALAR_PROBE(Name, Type)                                               \
    struct Name##Probe                                                                 \
        : OneKeyProbe<KAM::Kind::Name, Type,                                           \
                      &CAE::IDynamicPersistentObjectInterface::get##Name##Attribute> { \
        static constexpr const char* write = "set" #Name "Attribute";                  \
        static std::vector<Case<Name##Probe>> cases(ProcessFixture&);                  \
    };
QUORVEL_SCALAR_PROBE(Int32, ZORInt32)
QUORVEL_SCALAR_PROBE(Int64, ZORInt64)
QUORVEL_SCALAR_PROBE(UInt64, ZORUInt64)
QUORVEL_SCALAR_PROBE(Bool, bool)
QUORVEL_SCALAR_PROBE(String, ZORUString)
QUORVEL_SCALAR_PROBE(FloatValue, FloatValue)
#undef QUORVEL_SCALAR_PROBE

#define QUORVEL_ARRAY_PROBE(Name, Element)                                                  \
    struct Name##ArrayProbe                                                                 \
        : OneKeyProbe<KAM::Kind::Name##Array, ZORDynamicArray<Element>,                     \
                      &CAE::IDynamicPersistentObjectInterface::get##Name##ArrayAttribute> { \
        static constexpr const char* write = "set" #Name "ArrayAttribute";                  \
        static std::vector<Case<Name##ArrayProbe>> cases(ProcessFixture&);                  \
        static Element element(ProcessFixture&);                                            \
    };
QUORVEL_ARRAY_PROBE(Int32, ZORInt32)
QUORVEL_ARRAY_PROBE(Int64, ZORInt64)
QUORVEL_ARRAY_PROBE(Real64, ZORReal64)
#undef QUORVEL_ARRAY_PROBE

// The tables. Each case has its own key and flag; the flags include 0 and indexes above 127.
inline std::vector<Case<Int32Probe>> Int32Probe::cases(ProcessFixture&) {
    return {{u"NumModes", 28, 7}, {u"Lowest", 200, INT32_MIN}, {u"Zero", 0, 0}};
}
inline std::vector<Case<Int64Probe>> Int64Probe::cases(ProcessFixture&) {
    return {{u"SpcID", 13, ZORInt64{1} << 40}, {u"Negative", 255, -5}};
}
inline std::vector<Case<UInt64Probe>> UInt64Probe::cases(ProcessFixture&) {
    return {{u"Stamp", 7, UINT64_MAX}};
}
inline std::vector<Case<BoolProbe>> BoolProbe::cases(ProcessFixture&) {
    return {{u"RunMe", 1, true}, {u"Reduce", 3, false}};
}
inline std::vector<Case<StringProbe>> StringProbe::cases(ProcessFixture&) {
    return {{u"PartName", 2, u"Wing \u00fcber \U0001F600"}, {u"SolverDB", 18, u""}};
}
inline std::vector<Case<FloatValueProbe>> FloatValueProbe::cases(ProcessFixture&) {
    return {{u"LowFreq", 26, FloatValue{3, 2, 1, 12.5}},
            {u"HighFreq", 27, FloatValue{0, 0, 0, -0.25}}};
}
inline std::vector<Case<Int32ArrayProbe>> Int32ArrayProbe::cases(ProcessFixture&) {
    return {{u"Offsets", 7, arrayOf<ZORInt32>({0, 2, 2})}, {u"None", 8, {}}};
}
inline ZORInt32 Int32ArrayProbe::element(ProcessFixture&) {
    return 5;
}
inline std::vector<Case<Int64ArrayProbe>> Int64ArrayProbe::cases(ProcessFixture&) {
    return {{u"IDs", 4, arrayOf<ZORInt64>({ZORInt64{1} << 33, -1})}};
}
inline ZORInt64 Int64ArrayProbe::element(ProcessFixture&) {
    return 9;
}
inline std::vector<Case<Real64ArrayProbe>> Real64ArrayProbe::cases(ProcessFixture&) {
    return {{u"LoadScaleFactors", 5, arrayOf<ZORReal64>({0.5, -1.25})}};
}
inline ZORReal64 Real64ArrayProbe::element(ProcessFixture&) {
    return 2.0;
}

// A kind held as one reference, read back as the record it points at.
template <class K>
struct ReferenceProbe
    : OneKeyProbe<K, KAM::PersistentRecord,
                  &CAE::IDynamicPersistentObjectInterface::getObjectReferenceAttribute> {
    static constexpr const char* write = "setObjectReferenceAttribute";
};
// References to objects of the object model that offer I.
template <class I>
struct ObjectReferenceProbe : ReferenceProbe<KAM::Kind::ObjectReference<I>> {
    static std::vector<Case<ObjectReferenceProbe>> cases(ProcessFixture& f) {
        return {{u"CompRepRepository", 38, f.element<I>(u"Target")}, {u"Nothing", 9, {}}};
    }
};
// References to generic containers of the persistence framework.
struct PersistentObjectReferenceProbe
    : ReferenceProbe<KAM::Kind::PersistentObjectReference<CAE::IGenericContainerInterface>> {
    static std::vector<Case<PersistentObjectReferenceProbe>> cases(ProcessFixture& f) {
        return {{u"UnsharedSolutionContainer", 32, f.genericContainer(u"Solution")},
                {u"Nothing", 33, {}}};
    }
};
// Lists of objects of the object model that offer I; an empty element keeps its place.
template <class I>
struct ObjectListProbe
    : OneKeyProbe<KAM::Kind::ObjectList<I>, CAE::PersistentObjectArray,
                  &CAE::IDynamicPersistentObjectInterface::getObjectReferenceArrayAttribute> {
    static constexpr const char* write = "setObjectReferenceArrayAttribute";
    static std::vector<Case<ObjectListProbe>> cases(ProcessFixture& f) {
        return {
            {u"LoadEvents", 4,
             sequenceOf<ZORSmartPointer<I>>({f.element<I>(u"First"), {}, f.element<I>(u"Second")})},
            {u"NoEvents", 6, {}}};
    }
    static ZORSmartPointer<I> element(ProcessFixture& f) { return f.element<I>(u"Appended"); }
};

// A framework result, kept as the bytes that the kernel's typed value holding it exports to.
// Unset stores no bytes at all, and get answers the empty result while the flag is clear.
struct SerializedResultProbe
    : OneKeyProbe<KAM::Kind::SerializedResult, ZORDynamicArray<ZORUInt8>,
                  &CAE::IDynamicPersistentObjectInterface::getUInt8ArrayAttribute> {
    static constexpr const char* write = "setUInt8ArrayAttribute";
    static constexpr bool readsOnlyWhileSet = true;
    static std::string storedEmpty() { return "[]"; }
    static std::string storedForm(const ZORResult_19_0& result) {
        ZORAny_19_0 value;
        value.insertAs(getTC<ZORResult_19_0>(),
                       [&](ZORMarshaller_19_0& stream) { result.marshaller_insert(stream); });
        ZORSequence<ZORUInt8> bytes;
        value.exportToSequence(bytes);
        return showAll(bytes);
    }
    static std::vector<Case<SerializedResultProbe>> cases(ProcessFixture&) {
        ZORResult_19_0 failed(2010000001, "The run stopped");
        failed.addParam("step 4");
        failed.addParam("\u00fcber");
        return {{u"SerializedPreviousRunStatus", 3, failed},
                {u"Status", 200, ZORResult_19_0(0, "fine")}};
    }
};

// What unset leaves in the record: the record's form of the kind's empty value, unless the
// kind stores something else for it.
template <class P>
std::string storedEmptyOf() {
    if constexpr (requires { P::storedEmpty(); })
        return P::storedEmpty();
    else
        return P::storedForm(typename P::Kind::Value{});
}
// Whether get reads the record whatever the flag says.
template <class P>
constexpr bool getIgnoresTheFlag() {
    return !requires {
        P::readsOnlyWhileSet;
    };
}

// A packed list: the joined text, then the offsets and lengths in UTF-16 code units.
struct PackedStringListProbe {
    using Kind = KAM::Kind::PackedStringList;
    using Key = KAM::PackedKeys;
    static constexpr const char* write = "setStringAttribute";
    static std::set<std::string> keysOf(const Key& keys) {
        return {utf8(keys.text), utf8(keys.offsets), utf8(keys.lengths)};
    }
    static std::string stored(const KAM::DynamicRecord& record, const Key& keys) {
        return StringProbe::stored(record, keys.text) + " " +
               Int32ArrayProbe::stored(record, keys.offsets) + " " +
               Int32ArrayProbe::stored(record, keys.lengths);
    }
    // Packed here by hand, as the stored format has it.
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
    static std::vector<Case<PackedStringListProbe>> cases(ProcessFixture&) {
        return {{KAM::packedKeys(u"PartNamesString", u"PartNamesOffsets", u"PartNamesLengths"), 7,
                 sequenceOf<ZORUString>({u"ab", u"", u"c"})},
                {KAM::packedKeys(u"Names", u"NamesOffsets", u"NamesLengths"), 8, {}}};
    }
    // Outside the Basic Multilingual Plane: two code units.
    static ZORUString element(ProcessFixture&) { return u"d\U0001F600"; }
};

// The probe of a kind.
template <class K>
struct ProbeOf;
#define QUORVEL_PROBE_OF(Name) \
    template <>                \
    struct ProbeOf<KAM::Kind::Name> : Name##Probe {};
QUORVEL_PROBE_OF(Int32)
QUORVEL_PROBE_OF(Int64)
QUORVEL_PROBE_OF(UInt64)
QUORVEL_PROBE_OF(Bool)
QUORVEL_PROBE_OF(String)
QUORVEL_PROBE_OF(FloatValue)
QUORVEL_PROBE_OF(Int32Array)
QUORVEL_PROBE_OF(Int64Array)
QUORVEL_PROBE_OF(Real64Array)
QUORVEL_PROBE_OF(SerializedResult)
QUORVEL_PROBE_OF(PackedStringList)
#undef QUORVEL_PROBE_OF
template <class I>
struct ProbeOf<KAM::Kind::ObjectReference<I>> : ObjectReferenceProbe<I> {};
template <>
struct ProbeOf<KAM::Kind::PersistentObjectReference<CAE::IGenericContainerInterface>>
    : PersistentObjectReferenceProbe {};
template <class I>
struct ProbeOf<KAM::Kind::ObjectList<I>> : ObjectListProbe<I> {};
// A backlinked list is stored as a list is; the backlinks are the framework's, not the
// record's.
template <class I, ZORUInt64 LinkKey>
struct BacklinkedObjectListProbe : ObjectListProbe<I> {
    using Kind = KAM::Kind::BacklinkedObjectList<I, LinkKey>;
    static std::vector<Case<BacklinkedObjectListProbe>> cases(ProcessFixture& f) {
        std::vector<Case<BacklinkedObjectListProbe>> out;
        for (auto& c : ObjectListProbe<I>::cases(f)) out.push_back({c.key, c.flag, c.value});
        return out;
    }
};
template <class I, ZORUInt64 LinkKey>
struct ProbeOf<KAM::Kind::BacklinkedObjectList<I, LinkKey>>
    : BacklinkedObjectListProbe<I, LinkKey> {};

}  // namespace ZOR::Test
