// How one attribute of a process type becomes its operations, written once per value kind.
//
// Every kind follows one pattern over the typed operations of KAMDynamicObject:
//   set    = write the value, then mark the set flag;
//   get    = read the value; the flag is not consulted (except by a serialized result);
//   isSet  = test the flag;
//   unset  = write the kind's empty value through the same write (so it traces the same
//            "KAM: Setting" line as set), then clear the flag;
//   addTo  = append one element, then mark the flag.
// The flag step comes last, so a write that raises leaves the flag as it was. What differs
// between kinds is only how they write, read and append (KindOperations below).
//
// References and lists are stored without backlinks (keepBacklinks false, link key 0),
// except the lists of the backlinked kind.
#pragma once

#include <ZOR/KAM/KAMAttributeKinds.h>
#include <ZOR/ZORAny.h>

#include <algorithm>
#include <memory>
#include <type_traits>

#include "binding/TypeCodes.h"
#include "core/KAMDynamicObject.h"

namespace ZOR::KAM {

// A key of a type table: a read-only alias of the literal, which lives as long as the
// program, so that no accessor copies its key.
inline ZORUString attributeKey(const char16_t* literal) {
    return ZORUString(true, literal, -1);
}

// The three keys of a packed string list.
struct PackedKeys {
    ZORUString text;
    ZORUString offsets;
    ZORUString lengths;
};
inline PackedKeys packedKeys(const char16_t* text, const char16_t* offsets,
                             const char16_t* lengths) {
    return {attributeKey(text), attributeKey(offsets), attributeKey(lengths)};
}

template <class K>
struct KindOperations;

template <auto Read, auto Write>
struct ValueOperations {
    using Key = ZORUString;
    template <class V>
    static void write(KAMDynamicObject& o, const Key& key, const V& value) {
        (o.*Write)(key, value);
    }
    static auto read(KAMDynamicObject& o, const Key& key) { return (o.*Read)(key); }
};

template <auto Read, auto Write, auto Append>
struct ArrayOperations : ValueOperations<Read, Write> {
    template <class E>
    static void append(KAMDynamicObject& o, const ZORUString& key, const E& element) {
        (o.*Append)(key, element);
    }
};

#define QUORVEL_VALUE_KIND(Name)                                                                   \
    template <>                                                                                    \
    struct KindOperations<Kind::Name> : ValueOperations<&KAMDynamicObject::get##Name##Attribute,   \
                                                        &KAMDynamicObject::set##Name##Attribute> { \
    };
QUORVEL_VALUE_KIND(Int32)
QUORVEL_VALUE_KIND(Int64)
QUORVEL_VALUE_KIND(UInt64)
QUORVEL_VALUE_KIND(Bool)
QUORVEL_VALUE_KIND(String)
QUORVEL_VALUE_KIND(FloatValue)
#undef QUORVEL_VALUE_KIND

#define QUORVEL_ARRAY_KIND(Name)                                                \
    template <>                                                                 \
    struct KindOperations<Kind::Name##Array>                                    \
        : ArrayOperations<&KAMDynamicObject::get##Name##VariableArrayAttribute, \
                          &KAMDynamicObject::set##Name##VariableArrayAttribute, \
                          &KAMDynamicObject::addTo##Name##VariableArrayAttribute> {};
QUORVEL_ARRAY_KIND(Int32)
QUORVEL_ARRAY_KIND(Int64)
QUORVEL_ARRAY_KIND(Real64)
#undef QUORVEL_ARRAY_KIND

// A single reference, written without backlinks. The argument is first narrowed to what the
// write stores (Stored), and what the read gives is narrowed to I, both by the raising cast;
// an empty reference stays empty.
template <class I, class Stored, auto Read, auto Write>
struct ReferenceOperations {
    using Key = ZORUString;
    static void write(KAMDynamicObject& o, const Key& key, const ZORSmartPointer<I>& object) {
        (o.*Write)(key, Stored(object), false, 0);
    }
    static ZORSmartPointer<I> read(KAMDynamicObject& o, const Key& key) {
        return ZORSmartPointer<I>((o.*Read)(key));
    }
};
// Another object of the object model, stored as its record.
template <class I>
struct KindOperations<Kind::ObjectReference<I>>
    : ReferenceOperations<I, KAMObjectReference, &KAMDynamicObject::getObjectAttribute,
                          &KAMDynamicObject::setObjectAttribute> {};
// A persistent object of the persistence framework itself.
template <class I>
struct KindOperations<Kind::PersistentObjectReference<I>>
    : ReferenceOperations<I, PersistentRecord, &KAMDynamicObject::getPersistentObjectAttribute,
                          &KAMDynamicObject::setPersistentObjectAttribute> {};

// A list of objects of the object model; with KeepBacklinks, every write and append keeps
// the targets' backlinks under LinkKey in step with the stored list.
template <class I, bool KeepBacklinks, ZORUInt64 LinkKey>
struct ListOperations {
    using Key = ZORUString;
    using List = ZORSequence<ZORSmartPointer<I>>;
    static void write(KAMDynamicObject& o, const Key& key, const List& list) {
        o.setObjectListAttribute(key, list, KeepBacklinks, LinkKey);
    }
    static List read(KAMDynamicObject& o, const Key& key) {
        List list;
        o.getObjectListAttribute(key, list);
        return list;
    }
    static void append(KAMDynamicObject& o, const Key& key, const ZORSmartPointer<I>& object) {
        o.addToObjectListAttribute(key, object, KeepBacklinks, LinkKey);
    }
};
template <class I>
struct KindOperations<Kind::ObjectList<I>> : ListOperations<I, false, 0> {};
template <class I, ZORUInt64 LinkKey>
struct KindOperations<Kind::BacklinkedObjectList<I, LinkKey>> : ListOperations<I, true, LinkKey> {};

// The joined text, then the offsets, then the lengths, under one flag.
template <>
struct KindOperations<Kind::PackedStringList> {
    using Key = PackedKeys;
    // The three values a list is stored as. Packing refuses a bogus item, so a caller that
    // packs before its first write refuses it before anything is written.
    struct Packed {
        ZORUString text;
        ZORDynamicArray<ZORInt32> offsets;
        ZORDynamicArray<ZORInt32> lengths;
    };
    static Packed pack(const ZORSequence<ZORUString>& items) {
        Packed packed;
        KAMDynamicObject::packStringList(items, packed.text, packed.offsets, packed.lengths);
        return packed;
    }
    static void store(KAMDynamicObject& o, const Key& keys, const Packed& packed) {
        o.setStringAttribute(keys.text, packed.text);
        o.setInt32VariableArrayAttribute(keys.offsets, packed.offsets);
        o.setInt32VariableArrayAttribute(keys.lengths, packed.lengths);
    }
    static void write(KAMDynamicObject& o, const Key& keys, const ZORSequence<ZORUString>& items) {
        store(o, keys, pack(items));
    }
    static ZORSequence<ZORUString> read(KAMDynamicObject& o, const Key& keys) {
        const ZORUString text = o.getStringAttribute(keys.text);
        const ZORDynamicArray<ZORInt32> offsets = o.getInt32VariableArrayAttribute(keys.offsets);
        const ZORDynamicArray<ZORInt32> lengths = o.getInt32VariableArrayAttribute(keys.lengths);
        return KAMDynamicObject::unpackStringList(text, offsets, lengths);
    }
    // One more string, without unpacking: the text grows by it, and its start (the old
    // text's length) and its length go to the ends of the two arrays. The three attributes
    // are taken as stored; what was inconsistent before stays so. Nothing is undone when a
    // later step fails.
    static void append(KAMDynamicObject& o, const Key& keys, const ZORUString& item) {
        refusePackedItem(item);
        const ZORUString text = o.getStringAttribute(keys.text);
        o.setStringAttribute(keys.text, ZORUString(text).append(item));
        o.addToInt32VariableArrayAttribute(keys.offsets, text.length());
        o.addToInt32VariableArrayAttribute(keys.lengths, item.length());
    }
};

// A result marshalled into a typed value under the result's type code, stored as the bytes
// that value exports to, in a uint8 array; the empty value is an array of no elements.
template <>
struct KindOperations<Kind::SerializedResult> {
    using Key = ZORUString;
    // What a record that was never given a result holds under the key is not a result.
    static constexpr bool readsOnlyWhileSet = true;

    static void write(KAMDynamicObject& o, const Key& key, const ZORResult_19_0& result) {
        ZORAny_19_0 value;
        value.insertAs(getTC<ZORResult_19_0>(),
                       [&](ZORMarshaller_19_0& stream) { result.marshaller_insert(stream); });
        ZORSequence<ZORUInt8> bytes;
        value.exportToSequence(bytes);
        std::unique_ptr<ZORUInt8[]> data(new ZORUInt8[bytes.length()]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        const ZORUInt64 n = bytes.length();
        o.setUInt8VariableArrayAttribute(
            key, adoptElementArray(std::move(data), n, ArrayElementType<ZORUInt8>::fallback()));
    }
    static void writeEmpty(KAMDynamicObject& o, const Key& key) {
        o.setUInt8VariableArrayAttribute(key, {});
    }
    // No bytes, or a value of another type, read as the empty result. Bytes that are cut or
    // corrupt raise, in the import or in the result's extraction; nothing is read past them.
    static ZORResult_19_0 read(KAMDynamicObject& o, const Key& key) {
        const ZORDynamicArray<ZORUInt8> stored = o.getUInt8VariableArrayAttribute(key);
        ZORResult_19_0 result;
        const ZORUInt64 n = stored.data() ? stored.elementCount() : 0;
        if (n == 0) return result;
        ZORSequence<ZORUInt8> bytes;
        for (ZORUInt64 i = 0; i < n; ++i) bytes.append(stored.data()[i]);
        ZORAny_19_0 value;
        value.importFromSequence(bytes);
        value.extractAs(getTC<ZORResult_19_0>(), [&](const ZORMarshaller_19_0& stream,
                                                     const ZORUInt8*& cursor) {
            // The framework's extraction takes the stream as changeable but
            // only reads it.
            result.marshaller_extract(const_cast<ZORMarshaller_19_0&>(stream), cursor);
        });
        return result;
    }
};

// The accessor pattern for kind K.
template <class K>
struct Accessor {
    using Operations = KindOperations<K>;
    using Key = typename Operations::Key;

    static void set(KAMDynamicObject& o, const Key& key, ZORUInt8 flag, typename K::In value) {
        Operations::write(o, key, value);
        o.markAttributeSet(flag);
    }
    static typename K::Value get(KAMDynamicObject& o, const Key& key, ZORUInt8 flag) {
        if constexpr (requires { Operations::readsOnlyWhileSet; })
            if (!o.isAttributeSet(flag)) return typename K::Value{};
        return Operations::read(o, key);
    }
    static bool isSet(KAMDynamicObject& o, ZORUInt8 flag) { return o.isAttributeSet(flag); }
    static void unset(KAMDynamicObject& o, const Key& key, ZORUInt8 flag) {
        if constexpr (requires { Operations::writeEmpty(o, key); })
            Operations::writeEmpty(o, key);
        else
            Operations::write(o, key, typename K::Value{});
        o.clearAttributeSet(flag);
    }
    template <class E = typename K::Element>
    requires(!std::is_void_v<E>) static void addTo(KAMDynamicObject& o, const Key& key,
                                                   ZORUInt8 flag, const E& element) {
        Operations::append(o, key, element);
        o.markAttributeSet(flag);
    }
};

// The set-flag indexes of a record, counted per index: one use each, two where a table
// declares the index shared. Built at compile time from a type's table and its bases'.
class SetFlags {
  public:
    constexpr SetFlags use(int flag) const { return counted(flag, &SetFlags::m_uses); }
    constexpr SetFlags share(int flag) const { return counted(flag, &SetFlags::m_shares); }
    // The first index used more often than declared (or declared shared and used once);
    // -1 when there is none.
    constexpr int firstClash() const {
        for (int i = 0; i < kIndexes; ++i)
            if (m_uses[i] > 1 + m_shares[i] || (m_shares[i] > 0 && m_uses[i] < 2)) return i;
        return -1;
    }

  private:
    static constexpr int kIndexes = 256;
    using Counts = unsigned char[kIndexes];
    constexpr SetFlags counted(int flag, Counts SetFlags::*counts) const {
        // An index outside the record's 8 bits stops the compilation here.
        if (flag < 0 || flag >= kIndexes) throw "a set-flag index is 0 to 255";
        SetFlags next = *this;
        ++(next.*counts)[flag];
        return next;
    }
    Counts m_uses{};
    Counts m_shares{};
};

// The flags of a base class of a process type: its own table's and its bases'.
template <class Base>
constexpr SetFlags baseSetFlags() {
    if constexpr (requires { Base::kSetFlags; })
        return Base::kSetFlags;
    else
        return SetFlags{};
}

}  // namespace ZOR::KAM

// One row's operations defined on Class, each a one-line use of the accessor of kind K. The
// row's key is made once, when the library loads, not at every call.
#define QUORVEL_DEFINE_ACCESSORS(Class, Stem, KEY, K, Flag, Ops) \
    static const auto Stem##Key = KEY;                           \
    void Class::set##Stem(K::In value) {                         \
        Accessor<K>::set(*this, Stem##Key, Flag, value);         \
    }                                                            \
    K::Value Class::get##Stem() {                                \
        return Accessor<K>::get(*this, Stem##Key, Flag);         \
    }                                                            \
    bool Class::isSet##Stem() {                                  \
        return Accessor<K>::isSet(*this, Flag);                  \
    }                                                            \
    void Class::unset##Stem() {                                  \
        Accessor<K>::unset(*this, Stem##Key, Flag);              \
    }                                                            \
    KAM_IF_##Ops(void Class::addTo##Stem(K::Element value) {     \
        Accessor<K>::addTo(*this, Stem##Key, Flag, value);       \
    })
