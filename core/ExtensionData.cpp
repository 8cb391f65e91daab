// Extension data: values saved under text keys in a store of the object-model core, found
// through the tag "KAM_InteranlExtensionDataTag" of the object's record. The store lives in the
// object's record when that is a container, else in the model's generic container
// "KAM_InternalExtensionDataGenericContainer"; it holds one blob with the values' bytes one
// after another and four arrays in step: per value two key halves, two type-code halves, its
// length and its offset. Models saved so are read again later and by peers: the layout and
// every name stay as they are, spelling included.
//
// A save appends; nothing is overwritten or compacted, so a key saved twice stands twice and
// readers take its first entry. A save that is refused leaves nothing behind: a first save
// writes the tag before it makes anything, so that a record that takes no writes refuses it
// at once, and takes back what it made when a later step fails. What the store
// answers is read as untrusted: an entry is used only when its arrays hold what the read
// needs of it, and bytes only when the blob answered at least the length asked (the first
// that many are the value's).
#include <ZOR/KAM/IKAMPersistExtensionDataInterface.h>
#include <ZOR/PersistenceFW/CAEData/IGenericContainerInterface.h>
#include <ZOR/ZORDynAny.h>
#include <ZOR/ZORStringUtility.h>

#include <optional>

#include "binding/Marshalling.h"
#include "core/Errors.h"
#include "core/KAMObject.h"
#include "core/Narrow.h"
#include "core/RecordTypes.h"

namespace ZOR::KAM {
namespace {

using PersistenceFW::CAEData::BlobRecord;
using PersistenceFW::CAEData::IBlobInterface;
using PersistenceFW::CAEData::IContainerInterface;
using PersistenceFW::CAEData::IGenericContainerInterface;
using PersistenceFW::CAEData::IPersistentObjectInterface;
using Array = ZORDynamicArray<ZORUInt64>;

const char16_t* const kTag = u"KAM_InteranlExtensionDataTag";
const char16_t* const kStoreType = u"KAM_Internal::PersistExtensionData";
const char16_t* const kStoreName = u"KAM_InternalExtensionDataDPO";
const char16_t* const kGenericContainer = u"KAM_InternalExtensionDataGenericContainer";

BlobRecord newBlobRecord() {
    return {u"KAM_InternalExtensionDataBlob", {}, 0, {}, {}, 0, "1.0.0.0"};
}

// The messages about a key, from a prefix naming the read, the key and a text.
enum class Read { Value, TypeCode };
enum class KeyFailure { NotFound, BlobRead, Cast };
const char16_t* const kPrefixes[] = {u"Retrieval of extension data for \"",
                                     u"Retrieval of Type Code data for \""};
const char16_t* const kTexts[] = {
    u"\" failed. The given key was not found.", u"\" failed. Could not retreive data from blob.",
    u"\" failed. Interface saved in DPO failed to cast to IKAMPersistExtensionObject."};

[[noreturn]] void keyError(Read read, KeyFailure failure, const std::string& key) {
    throwUserError(kPrefixes[static_cast<int>(read)],
                   StringUtility::baseStringUtilityInstance_19_0().uStringFromString(key, true),
                   kTexts[static_cast<int>(failure)]);
}

// Where an object is needed and none came: the failure the checked cast to I raises.
template <class I>
[[noreturn]] void noObject() {
    detail::throwCastFailure(1, std::string(InterfaceIdentity<I>::name));
}
template <class I>
ZORSmartPointer<I> required(const ZORIService& service) {
    if (!service) noObject<I>();
    return ZORSmartPointer<I>(service);
}

// The one checked reader of the store's arrays: entry i, or pair i (entries 2i and 2i+1, the
// test i < count / 2 never wraps; a lone last entry is no pair). False when the array holds
// none.
bool entryAt(const Array& array, ZORUInt64 i, ZORUInt64& value) {
    if (i >= array.elementCount()) return false;
    value = array.data()[i];
    return true;
}
bool pairAt(const Array& array, ZORUInt64 i, ZORUUID& pair) {
    if (i >= array.elementCount() / 2) return false;
    pair = {array.data()[2 * i], array.data()[2 * i + 1]};
    return true;
}

// The first entry saved under key.
ZORUInt64 entryOf(const ExtensionStore& store, Read read, const std::string& key) {
    if (!store) keyError(read, KeyFailure::Cast, key);
    const Array keys = store->getKeys();
    const ZORUUID sought = genUUID_19_0(key);
    ZORUUID pair;
    for (ZORUInt64 i = 0; pairAt(keys, i, pair); ++i)
        if (pair == sought) return i;
    keyError(Read::Value, KeyFailure::NotFound, key);
}

// The container a new store goes into: the record itself when it is a container, else the
// model's generic container for stores, made (and completed for the model) by the first save.
// First saves on other threads of the model may miss it at once: the one whose create the
// framework refuses finds the container the other made.
Container storeHost(const PersistentRecord& record) {
    if (isContainerRecord(record)) return Container(record);
    PersistentRecord model;
    record->getModel(model);
    const auto modelContainer = narrowQuietly<IContainerInterface>(model);
    if (!modelContainer)
        throwUserError(u"Saving extension data failed. Cannot locate the current PFW Model");
    ZORSmartPointer<IGenericContainerInterface> generic;
    if (modelContainer->findGenericContainer(kGenericContainer, generic).getCode() != 0) {
        if (modelContainer->createGenericContainer(kGenericContainer, generic).getCode() == 0 &&
            generic)
            generic->create(model, true);
        else
            modelContainer->findGenericContainer(kGenericContainer, generic);
    }
    return required<IContainerInterface>(generic);
}

// Where entry i's bytes lie; false when the offsets or the lengths hold no entry i.
bool placeOf(const ExtensionStore& store, ZORUInt64 i, ZORUInt64& offset, ZORUInt64& length) {
    return entryAt(store->getOffsets(), i, offset) && entryAt(store->getLengths(), i, length);
}

// What a first save has made, taken back unless the save is kept: the store's record, its
// blob and the tag. The model's generic container stays once made; it serves the stores of
// every object of the model, those other threads are making among them.
class FirstSave {
  public:
    explicit FirstSave(const PersistentRecord& record) : m_record(record) {}
    FirstSave(const FirstSave&) = delete;
    FirstSave& operator=(const FirstSave&) = delete;
    ~FirstSave() {
        if (m_kept) return;
        // The failure on its way out is the one the caller hears of; these answers are not.
        try {
            if (m_blob) m_host->deleteBlob(m_blob);
            if (m_store) m_store->deleteObject();
            if (m_tagged) m_record->removeTag(kTag);
        } catch (...) {
        }
    }
    void tagged() { m_tagged = true; }
    void madeStore(const PersistentRecord& store) { m_store = store; }
    void madeBlob(const Container& host, const ZORSmartPointer<IBlobInterface>& blob) {
        m_host = host;
        m_blob = blob;
    }
    void keep() { m_kept = true; }

  private:
    const PersistentRecord m_record;
    bool m_tagged = false;
    PersistentRecord m_store;
    Container m_host;
    ZORSmartPointer<IBlobInterface> m_blob;
    bool m_kept = false;
};

[[noreturn]] void noDataSaved() {
    throwUserError(u"Cannot get extension data. No data was saved.");
}

}  // namespace

bool KAMObject::findExtensionStore(const char* operation, ExtensionStore& store) const {
    ZORAny_19_0 tag;
    if (requireRecord(operation)->getTag(kTag, tag).getCode() != 0) return false;
    PersistentRecord storeRecord;
    tag >>= storeRecord;
    store = narrowQuietly<IKAMPersistExtensionDataInterface>(objectOver(storeRecord));
    return true;
}

void KAMObject::saveExtensionData(const std::string& key, const ZORAny_19_0& value) {
    const char* const operation = "KAMObject::saveExtensionData";
    const PersistentRecord& record = requireRecord(operation);
    // A value that bytes cannot carry changes nothing.
    ZORSequence<ZORUInt8> bytes;
    value.exportToSequence(bytes);

    ExtensionStore store;
    ZORUInt64 offset = 0;
    std::optional<FirstSave> made;
    if (findExtensionStore(operation, store)) {
        if (!store) noObject<IKAMPersistExtensionDataInterface>();
        const auto blob = store->getBlob();
        if (!blob) noObject<IBlobInterface>();
        checkResult(blob->appendData(bytes, offset));
    } else {
        // The tag names the store under the record type; without that type the value would be
        // saved where no read can find it.
        const ZORTypeCode_19_0 recordType = requireTypeCode<IPersistentObjectInterface>(operation);
        made.emplace(record);
        // The tag first, naming no store yet: a record that takes no writes refuses the save
        // before anything is made for it.
        setTag(kTag, ZORAny_19_0());
        made->tagged();
        const Container host = storeHost(record);
        store = required<IKAMPersistExtensionDataInterface>(
            objectFactory(operation)->createKAMObject(kStoreType, kStoreName, host));
        const PersistentRecord storeRecord = store->getPFWObject();
        made->madeStore(storeRecord);
        ZORSmartPointer<IBlobInterface> blob;
        const ZORResult_19_0 created = host->createBlob(newBlobRecord(), blob);
        if (created.getCode() != 0)
            throwUserError(u"Saving extension data failed. Error in creating data blob:",
                           StringUtility::baseStringUtilityInstance_19_0().uStringFromString(
                               created.toString(0, true), true));
        if (!blob) noObject<IBlobInterface>();
        made->madeBlob(host, blob);
        store->setBlob(blob);
        setTag(kTag, ZORDynAny_19_0::fromInterface(recordType, storeRecord));
        checkResult(blob->setData(bytes));
    }

    const ZORUUID keyId = genUUID_19_0(key);
    const ZORTypeCode_19_0 type = value.getType();
    const ZORUUID typeId = type ? type->getUUID() : ZORUUID{};
    store->addToKeys(keyId.hi);
    store->addToKeys(keyId.lo);
    store->addToTypeCodes(typeId.hi);
    store->addToTypeCodes(typeId.lo);
    store->addToLengths(bytes.length());
    store->addToOffsets(offset);
    if (made) made->keep();
}

ZORAny_19_0 KAMObject::getExtensionData(const std::string& key) {
    ExtensionStore store;
    if (!findExtensionStore("KAMObject::getExtensionData", store)) noDataSaved();
    const ZORUInt64 i = entryOf(store, Read::Value, key);
    ZORUInt64 offset = 0, length = 0;
    if (!placeOf(store, i, offset, length)) keyError(Read::Value, KeyFailure::BlobRead, key);
    const auto blob = store->getBlob();
    if (!blob) keyError(Read::Value, KeyFailure::BlobRead, key);
    ZORSequence<ZORUInt8> answer;
    if (blob->readData(offset, length, answer).getCode() != 0 || answer.length() < length)
        keyError(Read::Value, KeyFailure::BlobRead, key);
    // A copy of our own: the value is never read out of what the blob handed over.
    ZORSequence<ZORUInt8> bytes;
    bytes.writableElements().assign(answer.begin(),
                                    answer.begin() + static_cast<std::ptrdiff_t>(length));
    ZORAny_19_0 value;
    try {
        value.importFromSequence(bytes);
    } catch (const ZORException_19&) {
        keyError(Read::Value, KeyFailure::BlobRead, key);
    }
    return value;
}

ZORTypeCode_19_0 KAMObject::getExtensionDataTypeCode(const std::string& key) {
    ExtensionStore store;
    if (!findExtensionStore("KAMObject::getExtensionDataTypeCode", store)) noDataSaved();
    const ZORUInt64 i = entryOf(store, Read::TypeCode, key);
    ZORUUID type;
    if (!pairAt(store->getTypeCodes(), i, type))
        keyError(Read::TypeCode, KeyFailure::BlobRead, key);
    return getCachedTypeCode_19_0(type, true);
}

}  // namespace ZOR::KAM
