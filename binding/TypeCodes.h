// Type codes as the component obtains them: built-in types and the service value type
// straight from the kernel's getters, interface, sequence and structure types through one
// cache slot per type.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/Util/Units/FloatValue.h>
#include <ZOR/ZORSequenceFwd.h>
#include <ZOR/ZORSmartPointer.h>
#include <ZOR/ZORTypeCode.h>

namespace ZOR {

class ZORResult_19_0;

template <class T>
ZORTypeCode_19_0 getTC();

#define ZOR_BUILTIN_TC(T, kernel)        \
    template <>                          \
    inline ZORTypeCode_19_0 getTC<T>() { \
        return kernel();                 \
    }
ZOR_BUILTIN_TC(ZORInt8, getTC_ZOR_ZORInt8_19_0)
ZOR_BUILTIN_TC(ZORUInt8, getTC_ZOR_ZORUInt8_19_0)
ZOR_BUILTIN_TC(ZORInt16, getTC_ZOR_ZORInt16_19_0)
ZOR_BUILTIN_TC(ZORUInt16, getTC_ZOR_ZORUInt16_19_0)
ZOR_BUILTIN_TC(ZORInt32, getTC_ZOR_ZORInt32_19_0)
ZOR_BUILTIN_TC(ZORUInt32, getTC_ZOR_ZORUInt32_19_0)
ZOR_BUILTIN_TC(ZORInt64, getTC_ZOR_ZORInt64_19_0)
ZOR_BUILTIN_TC(ZORUInt64, getTC_ZOR_ZORUInt64_19_0)
ZOR_BUILTIN_TC(ZORReal32, getTC_ZOR_ZORReal32_19_0)
ZOR_BUILTIN_TC(ZORReal64, getTC_ZOR_ZORReal64_19_0)
ZOR_BUILTIN_TC(ZORBool, getTC_ZOR_ZORBool_19_0)
ZOR_BUILTIN_TC(ZORUString, getTC_ZOR_ZORUString_19_0)
ZOR_BUILTIN_TC(ZORResult_19_0, getTC_ZOR_ZORResult_19_0)
ZOR_BUILTIN_TC(ZORInt8Sequence, getTC_ZOR_ZORInt8Sequence_19_0)
ZOR_BUILTIN_TC(ZORUInt8Sequence, getTC_ZOR_ZORUInt8Sequence_19_0)
ZOR_BUILTIN_TC(ZORInt16Sequence, getTC_ZOR_ZORInt16Sequence_19_0)
ZOR_BUILTIN_TC(ZORUInt16Sequence, getTC_ZOR_ZORUInt16Sequence_19_0)
ZOR_BUILTIN_TC(ZORInt32Sequence, getTC_ZOR_ZORInt32Sequence_19_0)
ZOR_BUILTIN_TC(ZORUInt32Sequence, getTC_ZOR_ZORUInt32Sequence_19_0)
ZOR_BUILTIN_TC(ZORInt64Sequence, getTC_ZOR_ZORInt64Sequence_19_0)
ZOR_BUILTIN_TC(ZORUInt64Sequence, getTC_ZOR_ZORUInt64Sequence_19_0)
ZOR_BUILTIN_TC(ZORReal32Sequence, getTC_ZOR_ZORReal32Sequence_19_0)
ZOR_BUILTIN_TC(ZORReal64Sequence, getTC_ZOR_ZORReal64Sequence_19_0)
ZOR_BUILTIN_TC(ZORBoolSequence, getTC_ZOR_ZORBoolSequence_19_0)
ZOR_BUILTIN_TC(ZORUStringSequence, getTC_ZOR_ZORUStringSequence_19_0)
ZOR_BUILTIN_TC(ZORIService, getTC_ZOR_ZORIService_19_0)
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
#define ZOR_SEQUENCE_IDENTITY(NS, ELEMENT, NAME, W0, W1)                                       \
    template <>                                                                                \
    inline ZORTypeCode_19_0 getTC<ZORSequence<ZORSmartPointer<::NS::ELEMENT>>>() {             \
        return cachedTypeCode(TypeCodeSlot<ZORSequence<ZORSmartPointer<::NS::ELEMENT>>>::slot, \
                              ZORUUID{W0, W1});                                                \
    }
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
