// The core service's object of the type "KAM_Internal::PersistExtensionData": the store of one
// object's extension data. Everything it knows lives in its record: the four arrays as
// UInt64 array attributes and the blob as a reference attribute, so a fresh store over the
// record of an earlier one (after the model was loaded again) reads the same. It is attached
// to its record, so the core finds the live one again; it ends at its last release.
#pragma once

#include <ZOR/KAM/IKAMPersistExtensionDataInterface.h>
#include <ZOR/PersistenceFW/CAEData/IDynamicPersistentObjectInterface.h>
#include <ZOR/ZORWeakReference.h>

#include "HostService.h"

namespace ZOR::Host {

class ExtensionDataStore final : public HostService<KAM::IKAMPersistExtensionDataInterface> {
  public:
    using Record = ZORSmartPointer<PersistenceFW::CAEData::IDynamicPersistentObjectInterface>;

    static constexpr const char16_t* kTypeName = u"KAM_Internal::PersistExtensionData";

    // A new store named name in container (any view of a container), over a new record. A
    // container that is none, or refuses the record, raises the framework's user exception.
    static ZORIService create(const ZORUString& name, const ZORIService& container);
    // A store over record, attached to it; raises what the attaching raises.
    static ZORIService over(const Record& record);
    // Whether record is one a store stands over (its class name).
    static bool isStoreRecord(const Record& record);

    std::string getServiceName() override;

    ZORDynamicArray<ZORUInt64> getKeys() override;
    void addToKeys(ZORUInt64 value) override;
    ZORDynamicArray<ZORUInt64> getTypeCodes() override;
    void addToTypeCodes(ZORUInt64 value) override;
    ZORDynamicArray<ZORUInt64> getLengths() override;
    void addToLengths(ZORUInt64 value) override;
    ZORDynamicArray<ZORUInt64> getOffsets() override;
    void addToOffsets(ZORUInt64 value) override;
    ZORSmartPointer<PersistenceFW::CAEData::IBlobInterface> getBlob() override;
    void setBlob(const ZORSmartPointer<PersistenceFW::CAEData::IBlobInterface>& blob) override;
    ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface> getPFWObject() override;

  private:
    explicit ExtensionDataStore(const Record& record);
    ~ExtensionDataStore() override = default;
    ZORDynamicArray<ZORUInt64> read(const char16_t* array);
    void append(const char16_t* array, ZORUInt64 value);

    const Record m_record;
};

}  // namespace ZOR::Host
