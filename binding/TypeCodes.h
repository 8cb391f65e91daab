// Type codes as the component obtains them: built-in types and the service value type
// straight from the kernel's getters, interface, sequence and structure types through one
// cache slot per type.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/Util/Units/FloatValue.h>
#include <ZOR/ZORSequenceFwd.h>
#include <ZOR/ZORSmartPointer.h>
#include <ZOR/ZORTypeCode.h>

#include <string_view>

namespace ZOR {

class ZORResult_19_0;

template <class T>
ZORTypeCode_19_0 getTC();

// The dotted name of the type that getTC<T> asks the kernel for, known without asking: what
// a caller names when the kernel answers none. An interface's is its identity's name.
template <class T>
inline constexpr std::string_view typeCodeName = InterfaceIdentity<T>::name;

// The kernel's getter of a built-in type is getTC_ZOR_<Name>_19_0, its type "ZOR.<Name>".
#define ZOR_BUILTIN_TC(T, Name)           \
    template <>                           \
    inline ZORTypeCode_19_0 getTC<T>() {  \
        return getTC_ZOR_##Name##_19_0(); \
    }                                     \
    template <>                           \
    inline constexpr std::string_view typeCodeName<T> = "ZOR." #Name;
ZOR_BUILTIN_TC(ZORInt8, ZORInt8)
ZOR_BUILTIN_TC(ZORUInt8, ZORUInt8)
ZOR_BUILTIN_TC(ZORInt16, ZORInt16)
ZOR_BUILTIN_TC(ZORUInt16, ZORUInt16)
ZOR_BUILTIN_TC(ZORInt32, ZORInt32)
ZOR_BUILTIN_TC(ZORUInt32, ZORUInt32)
ZOR_BUILTIN_TC(ZORInt64, ZORInt64)
ZOR_BUILTIN_TC(ZORUInt64, ZORUInt64)
ZOR_BUILTIN_TC(ZORReal32, ZORReal32)
ZOR_BUILTIN_TC(ZORReal64, ZORReal64)
ZOR_BUILTIN_TC(ZORBool, ZORBool)
ZOR_BUILTIN_TC(ZORUString, ZORUString)
ZOR_BUILTIN_TC(ZORResult_19_0, ZORResult)
ZOR_BUILTIN_TC(ZORInt8Sequence, ZORInt8Sequence)
ZOR_BUILTIN_TC(ZORUInt8Sequence, ZORUInt8Sequence)
ZOR_BUILTIN_TC(ZORInt16Sequence, ZORInt16Sequence)
ZOR_BUILTIN_TC(ZORUInt16Sequence, ZORUInt16Sequence)
ZOR_BUILTIN_TC(ZORInt32Sequence, ZORInt32Sequence)
ZOR_BUILTIN_TC(ZORUInt32Sequence, ZORUInt32Sequence)
ZOR_BUILTIN_TC(ZORInt64Sequence, ZORInt64Sequence)
ZOR_BUILTIN_TC(ZORUInt64Sequence, ZORUInt64Sequence)
ZOR_BUILTIN_TC(ZORReal32Sequence, ZORReal32Sequence)
ZOR_BUILTIN_TC(ZORReal64Sequence, ZORReal64Sequence)
ZOR_BUILTIN_TC(ZORBoolSequence, ZORBoolSequence)
ZOR_BUILTIN_TC(ZORUStringSequence, ZORUStringSequence)
ZOR_BUILTIN_TC(ZORIService, ZORIService)
#undef ZOR_BUILTIN_TC

// The one cache mechanism: while the slot is empty, ask the kernel to fill it; answer
// the slot's description with one reference for the caller (null while the kernel has
// none, so the next call asks again). The slot keeps its reference until unload.
ZORTypeCode_19_0 cachedTypeCode(ZORTypeCode_19_0& slot, const ZORUUID& uuid);

// The cache slot of a type, one per type and so one per UUID.
template <class T>
struct TypeCodeSlot {
    static inline ZORTypeCode_19_0 slot;
};

// The cached type code of an interface, under its identity's UUID.
template <class I>
ZORTypeCode_19_0 getInterfaceTC() {
    return cachedTypeCode(TypeCodeSlot<I>::slot, InterfaceIdentity<I>::uuid);
}

// The cached type codes of the sequences of interface references that have one.
#define ZOR_SEQUENCE_IDENTITY(NS, ELEMENT, NAME, W0, W1)                                          \
    template <>                                                                                   \
    inline ZORTypeCode_19_0 getTC<ZORSequence<ZORSmartPointer<::NS::ELEMENT>>>() {                \
        return cachedTypeCode(TypeCodeSlot<ZORSequence<ZORSmartPointer<::NS::ELEMENT>>>::slot,    \
                              ZORUUID{W0, W1});                                                   \
    }                                                                                             \
    template <>                                                                                   \
    inline constexpr std::string_view typeCodeName<ZORSequence<ZORSmartPointer<::NS::ELEMENT>>> = \
        NAME;
#include <ZOR/SequenceIdentities.def>
#undef ZOR_SEQUENCE_IDENTITY

namespace PersistenceFW::CAEData {
struct IPersistentObjectInterface;
}

using FloatValueSequence = ZORSequence<Util::Units::FloatValue>;
using PersistentObjectReferenceSequence =
    ZORSequence<ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface>>;

// Type UUIDs: the version-3 UUIDs of the dotted type names.
inline constexpr ZORUUID kFloatValueUUID{0x4d48c16bdc5d3bccULL, 0xb91cc3c1a0ff185eULL};
inline constexpr ZORUUID kFloatValueSequenceUUID{0x270020243bd632edULL, 0x80aed93e65e95c70ULL};

template <>
ZORTypeCode_19_0 getTC<Util::Units::FloatValue>();
template <>
ZORTypeCode_19_0 getTC<FloatValueSequence>();
template <>
inline constexpr std::string_view typeCodeName<Util::Units::FloatValue> =
    "ZOR.Util.Units.FloatValue";
template <>
inline constexpr std::string_view typeCodeName<FloatValueSequence> =
    "ZOR.Util.Units.FloatValueSequence";
// Also the fallback element type of reference arrays (ZORDynamicArray.h declares it).
template <>
ZORTypeCode_19_0 getTC<PersistenceFW::CAEData::IPersistentObjectInterface>();

// The type code's dotted name as text (empty for an empty type code), for messages.
ZORUString typeNameOf(const ZORTypeCode_19_0& type);

// Lookups, passed through to the kernel unchanged.
inline ZORTypeCode_19_0 getCachedTypeCode(const ZORUUID& uuid, bool flag) {
    return getCachedTypeCode_19_0(uuid, flag);
}
inline ZORTypeCode_19_0 getCachedTypeCode(const std::string& typeName, bool flag) {
    return getCachedTypeCode_19_0(typeName, flag);
}

}  // namespace ZOR
