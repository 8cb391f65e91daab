// The KAMObject whose data live in named, typed attributes of a dynamic persistent record.
// It keeps the record's dynamic view beside the record; every attribute, name, blob and
// dump operation goes through that view. The view is there from the end of construction
// until the release events of the tie take it away; without it, the naming operations
// answer their empty values or do nothing.
#pragma once

#include <ZOR/KAM/KAMPlainInterfaces.h>
#include <ZOR/PersistenceFW/CAEData/IBlobInterface.h>

#include "core/AttributeAccess.h"
#include "core/KAMObject.h"
#include "core/PackedStringList.h"
#include "core/References.h"

namespace ZOR::KAM {

class KAMDynamicObject : public KAMObject {
  public:
    // The record must offer IPersistentObjectInterface; the KAMObject part is built over
    // that view (with mode and attachProxy) before the dynamic view is stored.
    KAMDynamicObject(ZORIQuorvelServiceAccess* owner,
                     const ZORSmartPointer<IKAMObjectManagerInterface>& manager,
                     const DynamicRecord& record, ZORInt32 mode, bool attachProxy);
    ~KAMDynamicObject() override;

    // Names and display paths. None of them writes a trace line.
    // The record's name; empty without a view or when the read fails. Never raises.
    ZORUString getName();
    // The name, "_", GUID part 1 and "_", GUID part 2, in lower-case hexadecimal.
    ZORUString getUniqueName();
    void setName(const ZORUString& name);
    void setTimeStamp(ZORUInt64 timeStamp);
    // "//" and the "type:name" segments from the top-most ancestor down to the object,
    // joined by "/". Ancestors named "Root Assembly" add no segment.
    ZORUString getDisplayName();
    // The instance's display path and the segments from the record the instance shows down
    // to this object.
    ZORUString getDisplayNameRelativeTo(const ZORSmartPointer<IKAMInstanceInterface>& instance);

    // Typed attributes, set flags, references and packed string lists. Each member is one
    // use of its kind's operation over this object's dynamic view, trace level and type
    // name; none of them touches a set flag except the three flag operations.
#define ZOR_KAM_SCALAR_MEMBERS(Name, Type, In)                   \
    Type get##Name##Attribute(const ZORUString& key) {           \
        return KAM::getAttribute<Type>(attributes(), key);       \
    }                                                            \
    void set##Name##Attribute(const ZORUString& key, In value) { \
        KAM::setAttribute<Type>(attributes(), key, value);       \
    }
    ZOR_PFW_SCALAR_ATTRIBUTE_TYPES(ZOR_KAM_SCALAR_MEMBERS)
#undef ZOR_KAM_SCALAR_MEMBERS
#define ZOR_KAM_ARRAY_MEMBERS(Name, Element)                                            \
    ZORDynamicArray<Element> get##Name##VariableArrayAttribute(const ZORUString& key) { \
        return KAM::getAttribute<ZORDynamicArray<Element>>(attributes(), key);          \
    }                                                                                   \
    void set##Name##VariableArrayAttribute(const ZORUString& key,                       \
                                           const ZORDynamicArray<Element>& values) {    \
        KAM::setAttribute(attributes(), key, values);                                   \
    }
    ZOR_KAM_VARIABLE_ARRAY_TYPES(ZOR_KAM_ARRAY_MEMBERS)
#undef ZOR_KAM_ARRAY_MEMBERS
#define ZOR_KAM_APPEND_MEMBER(Name, Element)                                         \
    void addTo##Name##VariableArrayAttribute(const ZORUString& key, Element value) { \
        KAM::appendToArrayAttribute<Element>(attributes(), key, value);              \
    }
    ZOR_KAM_APPENDABLE_ARRAY_TYPES(ZOR_KAM_APPEND_MEMBER)
#undef ZOR_KAM_APPEND_MEMBER

    void markAttributeSet(ZORUInt8 index) {
        KAM::markAttributeSet(attributes(), index);
    }
    void clearAttributeSet(ZORUInt8 index) {
        KAM::clearAttributeSet(attributes(), index);
    }
    bool isAttributeSet(ZORUInt8 index) {
        return KAM::isAttributeSet(attributes(), index);
    }

    KAMObjectReference getObjectAttribute(const ZORUString& key) {
        return KAM::getObjectAttribute(attributes(), key);
    }
    void setObjectAttribute(const ZORUString& key, KAMObjectReference object, bool keepBacklinks,
                            ZORUInt64 linkKey) {
        KAM::setObjectAttribute(attributes(), key, object, keepBacklinks, linkKey);
    }
    PersistentRecord getPersistentObjectAttribute(const ZORUString& key) {
        return KAM::getPersistentObjectAttribute(attributes(), key);
    }
    void setPersistentObjectAttribute(const ZORUString& key, const PersistentRecord& record,
                                      bool keepBacklinks, ZORUInt64 linkKey) {
        KAM::setPersistentObjectAttribute(attributes(), key, record, keepBacklinks, linkKey);
    }
    CAE::PersistentObjectArray getPersistentObjectVariableArrayAttribute(const ZORUString& key) {
        return KAM::getPersistentObjectVariableArrayAttribute(attributes(), key);
    }
    void setPersistentObjectVariableArrayAttribute(const ZORUString& key,
                                                   const CAE::PersistentObjectArray& records,
                                                   bool keepBacklinks, ZORUInt64 linkKey) {
        KAM::setPersistentObjectVariableArrayAttribute(attributes(), key, records, keepBacklinks,
                                                       linkKey);
    }
    void addToPersistentObjectVariableArrayAttribute(const ZORUString& key,
                                                     const PersistentRecord& record,
                                                     bool keepBacklinks, ZORUInt64 linkKey) {
        KAM::addToPersistentObjectVariableArrayAttribute(attributes(), key, record, keepBacklinks,
                                                         linkKey);
    }
    template <class T>
    void addToObjectListAttribute(const ZORUString& key, const ZORSmartPointer<T>& object,
                                  bool keepBacklinks, ZORUInt64 linkKey) {
        KAM::addToObjectListAttribute(attributes(), key, object, keepBacklinks, linkKey);
    }
    template <class T>
    void getObjectListAttribute(const ZORUString& key, ZORSequence<ZORSmartPointer<T>>& list) {
        KAM::getObjectListAttribute(attributes(), key, list);
    }
    template <class T>
    void setObjectListAttribute(const ZORUString& key, const ZORSequence<ZORSmartPointer<T>>& list,
                                bool keepBacklinks, ZORUInt64 linkKey) {
        KAM::setObjectListAttribute(attributes(), key, list, keepBacklinks, linkKey);
    }

    // The published reference operations: the backlink clean-up, the record's container and
    // the object over it.
    void cleanupBacklinks() {
        KAM::cleanupBacklinks(attributes());
    }
    ZORSmartPointer<CAE::IContainerInterface> getContainer() {
        return KAM::getContainer(attributes());
    }
    KAMObjectReference getContainerObject() {
        return KAM::getContainerObject(attributes());
    }

    static void packStringList(const ZORSequence<ZORUString>& items, ZORUString& text,
                               ZORDynamicArray<ZORInt32>& offsets,
                               ZORDynamicArray<ZORInt32>& lengths) {
        KAM::packStringList(items, text, offsets, lengths);
    }
    static ZORSequence<ZORUString> unpackStringList(const ZORUString& text,
                                                    const ZORDynamicArray<ZORInt32>& offsets,
                                                    const ZORDynamicArray<ZORInt32>& lengths) {
        return KAM::unpackStringList(text, offsets, lengths);
    }

    // Any attribute by name, the value in a typed value (GenericAccess.cpp). Unit values
    // and their sequences travel under the units library's type names; objects of the
    // object model are stored as their records and read back as records; "Description" of
    // an object whose record is a container is its "mDescription". The array forms take a
    // sequence and write the framework's array of its elements, and read an array back
    // into a sequence. No trace line, no set flag, no backlink.
    void setAttribute(const ZORUString& name, const ZORAny_19_0& value);
    ZORAny_19_0 getAttribute(const ZORUString& name);
    void setVariableArrayAttribute(const ZORUString& name, const ZORAny_19_0& value);
    ZORAny_19_0 getVariableArrayAttribute(const ZORUString& name);

    // External blobs (Blobs.cpp): a file attached to a reference attribute, a list of files
    // to a reference-array attribute, or one more file appended to such a list, each as a
    // blob of the host container named by the caller or after the object and the attribute
    // ("<object>_<attribute>_Blob", "..._Blob_<n>"). A blob of the same name is reused when
    // it names the same file and replaced otherwise; an empty file name clears. Every file is
    // checked before anything changes. No set flag, no backlink.
    void setExternalBlobAttribute(const ZORUString& name, const ZORUString& blobName,
                                  const ZORUString& fileName);
    void setExternalBlobArrayAttribute(const ZORUString& name,
                                       const ZORSequence<ZORUString>& blobNames,
                                       const ZORSequence<ZORUString>& fileNames);
    void addToExternalBlobArrayAttribute(const ZORUString& name, const ZORUString& blobName,
                                         const ZORUString& fileName);
    void setExternalBlobAttribute(const ZORUString& name, const ZORUString& fileName);
    void setExternalBlobArrayAttribute(const ZORUString& name,
                                       const ZORSequence<ZORUString>& fileNames);
    void addToExternalBlobArrayAttribute(const ZORUString& name, const ZORUString& fileName);

    // The container that hosts the object's blobs: its own record when that is a container
    // (a failed inquiry counts as not), else the container that holds the record.
    Container getHostContainer();
    // The blob of that name for that file, reused or new (the file checked first).
    ZORSmartPointer<CAE::IBlobInterface> createExternalBlob(const ZORUString& blobName,
                                                            const ZORUString& fileName,
                                                            const Container& host);
    // The blobs of a reference-array attribute, in order, empty elements kept.
    void getBlobListAttribute(const ZORUString& name,
                              ZORSequence<ZORSmartPointer<CAE::IBlobInterface>>& blobs);

    // The record's attributes on standard output, at most maxElements elements of each list
    // (dump() lists 50): an empty line, "DPO <name> of type <class name>", then one line per
    // attribute other than the framework's own and the set flags. Writes whatever the trace
    // level and changes nothing; nothing at all when the name cannot be read. (ObjectDump.cpp)
    void dump();
    void dump(ZORUInt32 maxElements);

    // Every object whose data are attributes of a dynamic record is a dynamic object.
    bool isDynamicObject() const {
        return true;
    }

  private:
    // The name under which the record keeps the attribute `name`.
    const ZORUString& storedName(const ZORUString& name);
    // The record's name for blob names; a failed read raises.
    ZORUString nameForBlobs();

    // What the attribute operations ask of this object: its type name only for a trace
    // line, and the object-model objects over records through the manager's factory.
    AttributeContext attributes() {
        return AttributeContext(
            m_dynamicRecord, m_traceLevel, this,
            [](void* self) { return static_cast<KAMDynamicObject*>(self)->getTypeName(); },
            [](void* self, const PersistentRecord& record) {
                return static_cast<KAMDynamicObject*>(self)->toKAMObject(record);
            });
    }
};

}  // namespace ZOR::KAM
