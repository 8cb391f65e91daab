// The vocabulary of the process types' attribute tables (<Type>.def next to this header).
//
// A table has one row per attribute, in the order in which the attribute's operations stand
// in the type's interface:
//   KAM_ATTR(Stem, Key, Kind, Flag, Ops)
//   KAM_PACKED(Stem, TextKey, OffsetsKey, LengthsKey, Flag, Ops)
//   KAM_SHARED_FLAG(Flag)
//   KAM_OPERATION(Result, Name, (Parameters), (Arguments))
//   KAM_FLAG(Flag)
// Stem names the operations (set<Stem>, get<Stem>, isSet<Stem>, unset<Stem>, addTo<Stem>);
// Key is the attribute's key as stored; Kind is one of the kinds below (the element
// interface of a reference or list is its argument); Flag is the set-flag index in the
// record; Ops is Basic (four operations) or WithAddTo (the fifth, addTo, after them).
// KAM_PACKED is a list of strings stored under three keys and one flag. KAM_SHARED_FLAG
// says that two attributes of the type's record, its bases' included, share that flag on
// purpose: the stored records carry it so. KAM_OPERATION is an operation written by hand
// at its place in the interface (Result Name Parameters), defined in the type's own source;
// the tie forwards it with Arguments. KAM_FLAG declares a set-flag index that such an
// operation uses, so that the check of the type's flags counts it.
//
// Each place that needs a table defines the row words it uses and includes KAMTable.inc
// with KAM_TABLE_TYPE set to the type: the published interface (pure virtual operations),
// the implementation class (declarations and one-line definitions over the accessor of each
// kind), and the tie (forwarders). So the order of operations cannot differ between them.
#pragma once

#include <ZOR/Util/Units/FloatValue.h>
#include <ZOR/ZORDynamicArray.h>
#include <ZOR/ZORResult.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORSmartPointer.h>

namespace ZOR::KAM::Kind {

// Value: what get returns and what unset writes (its empty value, Value{}). In: how set
// takes it. Element: what addTo takes (void for kinds that have no addTo).
template <class V, class I = V, class E = void>
struct ValueKind {
    using Value = V;
    using In = I;
    using Element = E;
};

template <class T>
using ArrayKind = ValueKind<ZORDynamicArray<T>, const ZORDynamicArray<T>&, T>;
template <class T>
using PointerKind = ValueKind<ZORSmartPointer<T>, const ZORSmartPointer<T>&>;

struct Int32 : ValueKind<ZORInt32> {};
struct Int64 : ValueKind<ZORInt64> {};
struct UInt64 : ValueKind<ZORUInt64> {};
struct Bool : ValueKind<bool> {};
struct String : ValueKind<ZORUString, const ZORUString&> {};
struct FloatValue : ValueKind<Util::Units::FloatValue, const Util::Units::FloatValue&> {};
struct Int32Array : ArrayKind<ZORInt32> {};
struct Int64Array : ArrayKind<ZORInt64> {};
struct Real64Array : ArrayKind<ZORReal64> {};
// Another object of the object model, read back narrowed to I.
template <class I>
struct ObjectReference : PointerKind<I> {};
// A persistent object of the persistence framework itself, read back narrowed to I.
template <class I>
struct PersistentObjectReference : PointerKind<I> {};
// Objects of the object model with element interface I; empty elements keep their place.
template <class I>
struct ObjectList : ValueKind<ZORSequence<ZORSmartPointer<I>>,
                              const ZORSequence<ZORSmartPointer<I>>&, const ZORSmartPointer<I>&> {};
// Objects of the object model with element interface I, each of which carries a backlink to
// the record under LinkKey while the list holds it; named in a table as
// Backlinked<LinkKey>::ObjectList<I>.
template <class I, ZORUInt64 LinkKey>
struct BacklinkedObjectList : ObjectList<I> {};
template <ZORUInt64 LinkKey>
struct Backlinked {
    template <class I>
    using ObjectList = BacklinkedObjectList<I, LinkKey>;
};
// A framework result, kept as the bytes of a typed value that holds it. Its get reads only
// while the flag is set and otherwise answers the empty result (code 0, no data).
struct SerializedResult : ValueKind<ZORResult_19_0, const ZORResult_19_0&> {};
// Strings end to end in one text, with their offsets and lengths (KAM_PACKED rows); addTo
// appends one string.
struct PackedStringList
    : ValueKind<ZORSequence<ZORUString>, const ZORSequence<ZORUString>&, const ZORUString&> {};

}  // namespace ZOR::KAM::Kind

// The Ops column: what a row adds after its four basic operations.
#define KAM_IF_Basic(...)
#define KAM_IF_WithAddTo(...) __VA_ARGS__

// The operations of one row, each as PRE <declaration> POST: the interface passes
// "virtual" and "= 0", the implementation nothing.
#define KAM_ATTRIBUTE_OPERATIONS(PRE, POST, Stem, K, Ops)   \
    PRE void set##Stem(::ZOR::KAM::Kind::K::In value) POST; \
    PRE ::ZOR::KAM::Kind::K::Value get##Stem() POST;        \
    PRE bool isSet##Stem() POST;                            \
    PRE void unset##Stem() POST;                            \
    KAM_IF_##Ops(PRE void addTo##Stem(::ZOR::KAM::Kind::K::Element value) POST;)

// A type's table, <ZOR/KAM/<Type>.def>, for an include directive.
#define KAM_STRINGIZE_(x) #x
#define KAM_STRINGIZE(x) KAM_STRINGIZE_(x)
// clang-format off
#define KAM_TABLE_OF(Type) KAM_STRINGIZE(ZOR/KAM/Type.def)
// clang-format on
#define KAM_PASTE_(a, b, c) a##b##c
#define KAM_PASTE(a, b, c) KAM_PASTE_(a, b, c)
