#include "ExtensionDataStore.h"

#include <ZOR/PersistenceFW/CAEData/IContainerInterface.h>

#include <algorithm>
#include <memory>

#include "HostHooks.h"
#include "Raise.h"
#include "ViewList.h"

namespace ZOR::Host {

using PersistenceFW::CAEData::IBlobInterface;
using PersistenceFW::CAEData::IContainerInterface;
using PersistenceFW::CAEData::IPersistentObjectInterface;

namespace {

// These names are how a store finds its data again in a reloaded record, so changing one cuts it
// off from data written before.
constexpr const char16_t* kKeys = u"Keys";
constexpr const char16_t* kTypeCodes = u"TypeCodes";
constexpr const char16_t* kLengths = u"Lengths";
constexpr const char16_t* kOffsets = u"Offsets";
constexpr const char16_t* kBlob = u"Blob";

}  // namespace

ZORIService ExtensionDataStore::create(const ZORUString& name, const ZORIService& container) {
    ZORSmartPointer<IContainerInterface> in;
    // Narrowing with false leaves the pointer empty on a mismatch, which lets the next line raise
    // with a text that names the store.
    in.narrow(container.getService(), false);
    if (!in) raise("KAM_Internal::PersistExtensionData - the store's container is no container");
    Record record;
    raiseIfFailed(in->createDynamicPersistentObject(
        {name, u"KAM_Internal.PersistExtensionData", kTypeName}, record));
    return over(record);
}

ZORIService ExtensionDataStore::over(const Record& record) {
    // The reference is taken before the attaching, so a failure there releases the new store. The
    // attachment does not keep it alive; the answered value does.
    const ZORIService made((new ExtensionDataStore(record))->self());
    raiseIfFailed(record->setKAMProxy(made));
    return made;
}

bool ExtensionDataStore::isStoreRecord(const Record& record) {
    // An empty record or an unreadable class name counts as no store instead of raising.
    ZORUString className;
    return record && record->getClassName(className).isOk() && className == ZORUString(kTypeName);
}

ExtensionDataStore::ExtensionDataStore(const Record& record) : m_record(record) {}

std::string ExtensionDataStore::getServiceName() {
    return "ZOR.KAM.KAMCore:PersistExtensionData";
}

ZORDynamicArray<ZORUInt64> ExtensionDataStore::read(const char16_t* array) {
    ZORDynamicArray<ZORUInt64> values;
    raiseIfFailed(m_record->getUInt64ArrayAttribute(array, values));
    return values;
}

// A new array one element longer: the record keeps what it is given, never a shared buffer.
void ExtensionDataStore::append(const char16_t* array, ZORUInt64 value) {
    const ZORDynamicArray<ZORUInt64> held = read(array);
    const ZORUInt64 count = held.elementCount();
    auto grown = std::make_unique_for_overwrite<ZORUInt64[]>(count + 1);
    if (count != 0) std::copy(held.data(), held.data() + count, grown.get());
    grown[count] = value;
    const ZORDynamicArray<ZORUInt64> values = adoptElementArray(std::move(grown), count + 1, {});
    raiseIfFailed(m_record->setUInt64ArrayAttribute(array, values));
}

ZORDynamicArray<ZORUInt64> ExtensionDataStore::getKeys() {
    return read(kKeys);
}
// Adds to this one list and leaves the other three alone, so a caller that reads them side by side
// has to add to each.
void ExtensionDataStore::addToKeys(ZORUInt64 value) {
    append(kKeys, value);
}
ZORDynamicArray<ZORUInt64> ExtensionDataStore::getTypeCodes() {
    return read(kTypeCodes);
}
void ExtensionDataStore::addToTypeCodes(ZORUInt64 value) {
    append(kTypeCodes, value);
}
ZORDynamicArray<ZORUInt64> ExtensionDataStore::getLengths() {
    return read(kLengths);
}
void ExtensionDataStore::addToLengths(ZORUInt64 value) {
    append(kLengths, value);
}
ZORDynamicArray<ZORUInt64> ExtensionDataStore::getOffsets() {
    return read(kOffsets);
}
void ExtensionDataStore::addToOffsets(ZORUInt64 value) {
    append(kOffsets, value);
}

ZORSmartPointer<IBlobInterface> ExtensionDataStore::getBlob() {
    ZORSmartPointer<IPersistentObjectInterface> blob;
    raiseIfFailed(m_record->getObjectReferenceAttribute(kBlob, blob));
    // A reference that is empty or whose object offers no blob view comes back as an empty
    // pointer, without a raise.
    ZORSmartPointer<IBlobInterface> view;
    view.narrow(blob.getService(), false);
    return view;
}

void ExtensionDataStore::setBlob(const ZORSmartPointer<IBlobInterface>& blob) {
    ZORSmartPointer<IPersistentObjectInterface> record;
    // An empty blob passes the check and is written as an empty reference. A blob that is no
    // record raises before the attribute is touched.
    record.narrow(blob.getService(), false);
    if (blob && !record)
        raise("IKAMPersistExtensionDataInterface::setBlob - the blob is no record");
    raiseIfFailed(m_record->setObjectReferenceAttribute(kBlob, record));
}

ZORSmartPointer<IPersistentObjectInterface> ExtensionDataStore::getPFWObject() {
    return ZORSmartPointer<IPersistentObjectInterface>(m_record);
}

}  // namespace ZOR::Host
