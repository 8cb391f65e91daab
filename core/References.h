// References from an object's record to other records: single references and arrays of
// them, typed lists of object-model objects over arrays, the backlinks the persistence
// framework keeps for them on request, and the object's own record and container.
//
// A writer that keeps backlinks tells each new target that this object's record refers to
// it under the caller's link key, and each old target that it no longer does. The order of
// these calls against the write differs between a single reference (remove, write, add) and
// an array (remove, add, write); both are kept as they are, because a failed write leaves
// exactly what those orders imply.
#pragma once

#include <ZOR/PersistenceFW/CAEData/IContainerInterface.h>

#include <type_traits>

#include "core/AttributeAccess.h"

namespace ZOR::KAM {

using KAMObjectReference = ZORSmartPointer<IKAMObjectInterface>;

// The object's record as a persistent object: the dynamic view narrowed (raising); empty
// without a view.
PersistentObjectReference recordOf(const DynamicView& view);

KAMObjectReference getObjectAttribute(const AttributeContext& c, const ZORUString& key);
void setObjectAttribute(const AttributeContext& c, const ZORUString& key,
                        const KAMObjectReference& object, bool keepBacklinks, ZORUInt64 linkKey);
PersistentObjectReference getPersistentObjectAttribute(const AttributeContext& c,
                                                       const ZORUString& key);
void setPersistentObjectAttribute(const AttributeContext& c, const ZORUString& key,
                                  const PersistentObjectReference& record, bool keepBacklinks,
                                  ZORUInt64 linkKey);

CAE::PersistentObjectArray getPersistentObjectVariableArrayAttribute(const AttributeContext& c,
                                                                     const ZORUString& key);
void setPersistentObjectVariableArrayAttribute(const AttributeContext& c, const ZORUString& key,
                                               const CAE::PersistentObjectArray& records,
                                               bool keepBacklinks, ZORUInt64 linkKey);
// One "Adding value to" line and no other: the array is read and written directly.
void addToPersistentObjectVariableArrayAttribute(const AttributeContext& c, const ZORUString& key,
                                                 const PersistentObjectReference& record,
                                                 bool keepBacklinks, ZORUInt64 linkKey);

// The record of an object of any element interface (through its object-model view,
// narrowed with raising); empty for an empty object.
template <class T>
PersistentObjectReference recordOfObject(const ZORSmartPointer<T>& object) {
    if (!object) return {};
    const KAMObjectReference kamObject(object);
    return kamObject->getPersistentObject();
}

// Typed lists over reference arrays: element interface T, empty elements kept in place.
template <class T>
void addToObjectListAttribute(const AttributeContext& c, const ZORUString& key,
                              const ZORSmartPointer<T>& object, bool keepBacklinks,
                              ZORUInt64 linkKey) {
    addToPersistentObjectVariableArrayAttribute(c, key, recordOfObject(object), keepBacklinks,
                                                linkKey);
}

// Fills `list` element by element, so that a target without interface T, which raises the
// cast's error, leaves the elements before it.
template <class T>
void getObjectListAttribute(const AttributeContext& c, const ZORUString& key,
                            ZORSequence<ZORSmartPointer<T>>& list) {
    const CAE::PersistentObjectArray records = getPersistentObjectVariableArrayAttribute(c, key);
    list.clear();
    const ZORUInt64 n = records.data() ? records.elementCount() : 0;
    for (ZORUInt64 i = 0; i < n; ++i) {
        const KAMObjectReference object = c.objectOver(records.data()[i]);
        if constexpr (std::is_same_v<T, IKAMObjectInterface>)
            list.append(object);
        else
            list.append(ZORSmartPointer<T>(static_cast<const ZORIService&>(object)));
    }
}

CAE::PersistentObjectArray newRecordArray(ZORUInt64 count);

template <class T>
void setObjectListAttribute(const AttributeContext& c, const ZORUString& key,
                            const ZORSequence<ZORSmartPointer<T>>& list, bool keepBacklinks,
                            ZORUInt64 linkKey) {
    CAE::PersistentObjectArray records = newRecordArray(list.length());
    ZORUInt64 i = 0;
    for (const ZORSmartPointer<T>& object : list) records.data()[i++] = recordOfObject(object);
    setPersistentObjectVariableArrayAttribute(c, key, records, keepBacklinks, linkKey);
}

// Hands every reference the record holds (single, in arrays, in sequences of references)
// to the framework's backlink clean-up in one call; none, no call. Attributes whose name
// contains "AttributeSetFlags", and "mDPOCollection", are not looked at.
void cleanupBacklinks(const AttributeContext& c);

// An array of references out of a typed value (the kernel's array extraction), all its
// elements in one dimension; false, and `records` untouched, when the value is not such an
// array, its data are malformed, or an element is no persistent object.
bool extractRecordArray(const ZORAny_19_0& value, CAE::PersistentObjectArray& records);

ZORSmartPointer<CAE::IContainerInterface> getContainer(const AttributeContext& c);
// The object-model object over the container that holds this record.
KAMObjectReference getContainerObject(const AttributeContext& c);

}  // namespace ZOR::KAM
