// The model's structure around an object's record: parent, children, related objects and
// links, notifications, re-parenting and deletion.
#include <ZOR/PersistenceFW/CAEData/PlainInterfaces.h>
#include <ZOR/PersistenceFW/CAEData/ResultCodes.h>

#include "core/Errors.h"
#include "core/KAMObject.h"
#include "core/Narrow.h"
// Last: every unit registers the common exception types.
#include "binding/ExceptionRegistration.h"

namespace ZOR::KAM {
namespace {

using PersistenceFW::CAEData::IContainerInterface;
using PersistenceFW::CAEData::IPersistentObjectInterface;
using PersistenceFW::CAEData::IScopedLockInterface;
using PersistenceFW::CAEData::PersistentObjectSequence;
using ObjectRef = ZORSmartPointer<IKAMObjectInterface>;

// The bit of a link value that asks for notifications.
constexpr ZORUInt64 kNotifyBit = 0x80000000ULL;

// The texts of this unit, as the parts throwUserError joins.
constexpr const char16_t* kNullParent =
    u"KAMObject::reParent(): Invalid Input! The reference to the new parent is null";
constexpr const char16_t* kNotAContainer =
    u"KAMObject::reParent(): Invalid Input! The specified parent is not a container";
constexpr const char16_t* kMovedInICM =
    u"KAMObject::reParent(): Attempt to reparent an object that is in the ICM";
constexpr const char16_t* kIntoICM =
    u"KAMObject::reParent(): Attempt to reparent an object to a container in the ICM";
constexpr const char16_t* kMovedFromTrash =
    u"KAMObject::reParent(): Attempt to reparent an object that is marked as being in the "
    u"trash bin";
constexpr const char16_t* kNoRecordToDelete =
    u"KAMObject::deleteObject(): Invalid Input! The object to delete holds no PFW object";
constexpr const char16_t* kSafeModeParts[] = {u"Safe Mode: The object ",
                                              u" cannot be deleted. It has other references"};
constexpr const char16_t* kNoChildrenParts[] = {u"Objects of type: ", u" do not have children"};

// A record's children or related list as the persistence framework answers it: the records
// and, at the same positions, one link value each.
struct LinkedRecords {
    PersistentObjectSequence records;
    ZORSequence<ZORUInt64> values;

    // What (record.*list)(records, values) answers; "nothing to list" is an empty list, any
    // other failure raises.
    template <class List>
    static LinkedRecords of(IPersistentObjectInterface& record, List list) {
        LinkedRecords linked;
        const ZORResult_19_0 result = (record.*list)(linked.records, linked.values);
        if (result.getCode() != PersistenceFW::CAEData::kNothingToList) checkResult(result);
        return linked;
    }
    // A walk that reads the values needs one per record: otherwise it raises, naming the
    // operation, before it has used either list.
    void requirePairs(const char* operation) const {
        if (records.length() != values.length())
            throwUserError(ZORUString::fromUTF8(operation) +
                           u"(): The persistence framework answered lists of different lengths");
    }
};

// The record's scoped lock, held as long as the answer lives.
ZORSmartPointer<IScopedLockInterface> lockOf(const PersistentRecord& record) {
    ZORSmartPointer<IScopedLockInterface> lock;
    checkResult(record->lock(1, lock));
    return lock;
}

}  // namespace

const ObjectRef& KAMObject::requireOther(const char* operation, const ObjectRef& other) {
    if (!other)
        throwUserError(ZORUString::fromUTF8(operation) +
                       u"(): Invalid Input! A reference to another object is null");
    return other;
}

ObjectRef KAMObject::objectOrNone(const PersistentRecord& record) noexcept {
    try {
        return toKAMObject(record);
    } catch (...) {
        return {};
    }
}

ObjectRef KAMObject::getParent() {
    if (!m_record) return {};
    const auto lock = lockOf(m_record);
    PersistentRecord parent;
    if (!m_record->getParent(parent).isOk()) return {};
    return toKAMObject(parent);
}

KAMObject::ObjectList KAMObject::childrenOfType(const char* operation, const ZORUString& typeName,
                                                bool includeTrashed) {
    const LinkedRecords children = LinkedRecords::of(*requireRecord(operation).get(),
                                                     &IPersistentObjectInterface::getChildren);
    ObjectList result;
    for (const PersistentRecord& record : children.records) {
        const ObjectRef object = objectOrNone(record);
        if (!object) continue;
        if (!includeTrashed && object->isInTrashBin()) continue;
        if (!typeName.isEmpty() && object->getTypeName() != typeName) continue;
        result.append(object);
    }
    return result;
}

KAMObject::ObjectList KAMObject::getChildrenOfType(const ZORUString& typeName) {
    return childrenOfType("KAMObject::getChildrenOfType", typeName, false);
}

KAMObject::ObjectList KAMObject::getAllChildrenOfType(const ZORUString& typeName) {
    return childrenOfType("KAMObject::getAllChildrenOfType", typeName, true);
}

ObjectRef KAMObject::findChild(ZORUInt32 kind, const ZORUString& name) {
    // An object without a record holds no children either: the same answer as a record that
    // is no container.
    const auto container = narrowQuietly<IContainerInterface>(m_record);
    if (!container) throwUserError(kNoChildrenParts[0], getTypeName(), kNoChildrenParts[1], {}, {});
    PersistentRecord child;
    checkResult(container->findChild(kind, name, child));
    return toKAMObject(child);
}

// The objects over the link targets, all of them or (typeName given) those whose record's
// type name the factory gives as typeName; empty objects are kept in place.
KAMObject::ObjectList KAMObject::relatedObjects(const char* operation, const ZORUString* typeName) {
    ObjectList result;
    if (!m_record) return result;
    PersistentObjectSequence records;
    checkResult(m_record->getRelatedObjects(records));
    const auto factory = objectFactory(operation);
    for (const PersistentRecord& record : records)
        if (!typeName || factory->getTypeNameOf(record) == *typeName)
            result.append(ObjectRef(finishedObject(*factory.get(), record)));
    return result;
}

KAMObject::ObjectList KAMObject::getRelatedObjects() {
    return relatedObjects("KAMObject::getRelatedObjects", nullptr);
}

KAMObject::ObjectList KAMObject::getRelatedObjectsOfType(const ZORUString& typeName) {
    return relatedObjects("KAMObject::getRelatedObjectsOfType", &typeName);
}

KAMObject::ObjectList KAMObject::getRelatedObjectsOfKind(ZORUInt32 kind) {
    ObjectList result;
    if (!m_record) return result;
    PersistentObjectSequence records;
    checkResult(m_record->getRelatedObjectsOfKind(kind, records));
    for (const PersistentRecord& record : records) result.append(toKAMObject(record));
    return result;
}

ZORInt32 KAMObject::getLinkCount() {
    ZORInt32 count = 0;
    if (!m_record || !m_record->getLinkCount(count).isOk()) return 0;
    return count;
}

ZORUInt64 KAMObject::getLinkAt(ZORUInt32 index) {
    ZORUInt64 key = 0;
    checkResult(requireRecord("KAMObject::getLinkAt")->getLinkAt(index, key));
    return key;
}

void KAMObject::changeLinkKey(const char* operation, const ObjectRef& other, ZORUInt64 key,
                              ZORUInt64 newKey) {
    const PersistentRecord& record = requireRecord(operation);
    checkResult(
        record->setLinkKeyFlags(requireOther(operation, other)->getPFWObject(), key, newKey));
}

void KAMObject::setLinkKeyFlag(const ObjectRef& other, ZORUInt64 key) {
    changeLinkKey("KAMObject::setLinkKeyFlag", other, key, key | kNotifyBit);
}

void KAMObject::clearLinkKeyFlag(const ObjectRef& other, ZORUInt64 key) {
    changeLinkKey("KAMObject::clearLinkKeyFlag", other, key, key & ~kNotifyBit);
}

// The lock is a local: it goes on every way out, also when a receiver raises.
void KAMObject::notifyWalk(const char* operation, bool related, bool flag) {
    const PersistentRecord& record = requireRecord(operation);
    const auto lock = lockOf(record);
    const LinkedRecords linked =
        LinkedRecords::of(*record.get(), related ? &IPersistentObjectInterface::getRelatedList
                                                 : &IPersistentObjectInterface::getChildren);
    linked.requirePairs(operation);
    for (std::size_t i = 0; i < linked.records.length(); ++i) {
        const ObjectRef object = objectOrNone(linked.records.at(i));
        const ZORUInt64 value = linked.values.at(i);
        if (!object) continue;
        if (!related)
            object->receiveNotification(record, value, flag);
        else if (value & kNotifyBit)
            object->receiveNotification(record, value & ~kNotifyBit, false);
    }
}

void KAMObject::notifyChildren() {
    notifyWalk("KAMObject::notifyChildren", false, false);
}

void KAMObject::notifyChildrenWithFlag() {
    notifyWalk("KAMObject::notifyChildrenWithFlag", false, true);
}

void KAMObject::notifyRelatedObjects() {
    notifyWalk("KAMObject::notifyRelatedObjects", true, false);
}

void KAMObject::receiveNotification(PersistentRecord /*source*/, ZORUInt64 /*value*/,
                                    bool /*flag*/) {}

void KAMObject::reParent(const ObjectRef& newParent) {
    if (!newParent) throwUserError(kNullParent);
    const auto container = narrowQuietly<IContainerInterface>(newParent->getPFWObject());
    if (!container) throwUserError(kNotAContainer);
    if (!isWorkingSetObject()) throwUserError(kMovedInICM);
    if (!newParent->isWorkingSetObject()) throwUserError(kIntoICM);
    if (m_inTrashBin) throwUserError(kMovedFromTrash);
    checkResult(m_record->reParent(container));
}

// The count a tie answers counts its holders; the caller is one of them, so a second one
// means that someone else still uses the object.
void KAMObject::deleteObject(const ObjectRef& object, bool safeMode) {
    if (!object) return;
    const PersistentRecord record = object->getPFWObject();
    if (!record) throwUserError(kNoRecordToDelete);
    const ZORInt32 holders = object->compareGUIDs(ZORUUID{}, ZORUUID{});
    if (safeMode && holders > 1)
        throwUserError(kSafeModeParts[0], object->getName(), kSafeModeParts[1], {}, {});
    checkResult(record->deleteObject());
}

}  // namespace ZOR::KAM
