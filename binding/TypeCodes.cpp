/*
 * Pairs each of the component's unit-value types with a cache slot and a UUID, which
 * cachedTypeCode resolves through the kernel on first use.
 */
#include "binding/TypeCodes.h"

#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>

#include "binding/StringUtility.h"

namespace ZOR {

ZORUString typeNameOf(const ZORTypeCode_19_0& type) {
    return type ? StringUtility::uStringFromString(type->getName(), true) : ZORUString();
}

ZORTypeCode_19_0 cachedTypeCode(ZORTypeCode_19_0& slot, const ZORUUID& uuid) {
    const ZORTypeDescription* d = loadTypeCodeSlot_19_0(slot);
    if (!d) {
        getCachedTypeCodeInit_19_0(uuid.hi, uuid.lo, slot);
        // The kernel writes to the slot, not to d, so the slot is read again; d may still be null.
        d = loadTypeCodeSlot_19_0(slot);
    }
    return ZORTypeCode_19_0::share(d);
}

namespace {
ZORTypeCode_19_0 g_floatValueSlot;
ZORTypeCode_19_0 g_floatValueSequenceSlot;
}  // namespace

template <>
ZORTypeCode_19_0 getTC<Util::Units::FloatValue>() {
    return cachedTypeCode(g_floatValueSlot, kFloatValueUUID);
}
template <>
ZORTypeCode_19_0 getTC<FloatValueSequence>() {
    return cachedTypeCode(g_floatValueSequenceSlot, kFloatValueSequenceUUID);
}
template <>
ZORTypeCode_19_0 getTC<PersistenceFW::CAEData::IPersistentObjectInterface>() {
    // Uses the interface's shared slot, so both getters meet in one cache entry.
    return getInterfaceTC<PersistenceFW::CAEData::IPersistentObjectInterface>();
}

}  // namespace ZOR
