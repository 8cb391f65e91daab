// The object-model core's store of an object's extension data: four arrays of unsigned 64-bit
// numbers that grow in step (two key halves, two type-code halves, one length and one offset
// per saved value) and the blob that holds the values' bytes, all kept in the store's own
// record. Objects of the type "KAM_Internal::PersistExtensionData" offer it. Failures raise
// the framework's user exception.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/PersistenceFW/CAEData/IBlobInterface.h>
#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>
#include <ZOR/ZORDynamicArray.h>
#include <ZOR/ZORSmartPointer.h>

namespace ZOR::KAM {

struct IKAMPersistExtensionDataInterface : ZORIServiceInterface {
    // Each array as it stands (no elements before the first append); an add appends one
    // number at its end.
    virtual ZORDynamicArray<ZORUInt64> getKeys() = 0;
    virtual void addToKeys(ZORUInt64 value) = 0;
    virtual ZORDynamicArray<ZORUInt64> getTypeCodes() = 0;
    virtual void addToTypeCodes(ZORUInt64 value) = 0;
    virtual ZORDynamicArray<ZORUInt64> getLengths() = 0;
    virtual void addToLengths(ZORUInt64 value) = 0;
    virtual ZORDynamicArray<ZORUInt64> getOffsets() = 0;
    virtual void addToOffsets(ZORUInt64 value) = 0;
    // The blob of the values' bytes; empty until one is set.
    virtual ZORSmartPointer<PersistenceFW::CAEData::IBlobInterface> getBlob() = 0;
    virtual void setBlob(const ZORSmartPointer<PersistenceFW::CAEData::IBlobInterface>& blob) = 0;
    // The store's own record.
    virtual ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface> getPFWObject() = 0;

  protected:
    ~IKAMPersistExtensionDataInterface() = default;
};

}  // namespace ZOR::KAM
