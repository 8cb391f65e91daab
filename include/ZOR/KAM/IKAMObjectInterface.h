// An object of the object model as its clients see it: its identity over its persistent
// record, names and display paths, its place in the model (parent, children, related
// objects, links), tags, extension data, change entries and time stamp.
//
// Where the object's own interface leaves a form open, these are the forms:
// - getTags hands the tag names out beside the values, in the same order.
// - performAction takes, after the action's name, a list of argument values, a list that
//   receives result values and an options word; this component's objects ignore all four.
// - The four reserved operations take nothing and do nothing; they keep the positions of
//   the operations after them.
// The extension-data operations take their key by value: the object keeps nothing of it.
#pragma once

#include <ZOR/KAM/IKAMChangeEntryInterface.h>
#include <ZOR/KAM/IKAMDependenciesInterface.h>
#include <ZOR/KAM/IKAMObjectManagerInterface.h>
#include <ZOR/KAM/KAMPlainInterfaces.h>
#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>
#include <ZOR/ZORResult.h>
#include <ZOR/ZORTypeCode.h>

#include <string>

namespace ZOR::KAM {

struct IKAMObjectInterface : IKAMDependenciesInterface {
    virtual ZORUString getName() = 0;
    // The name, "_" and the two halves of the GUID in hexadecimal, joined by "_".
    virtual ZORUString getUniqueName() = 0;
    virtual void setName(const ZORUString& name) = 0;
    // "Process::<X>"
    virtual ZORUString getTypeName() = 0;
    virtual ZORUUID getGUID() = 0;
    virtual ZORUInt64 getOID() = 0;
    // Whether other stands over the same persistent record.
    virtual bool compare(const ZORSmartPointer<IKAMObjectInterface>& other) = 0;
    // -1, 0 or 1; with two zero UUIDs, the number of references held on the object.
    virtual ZORInt32 compareGUIDs(const ZORUUID& a, const ZORUUID& b) = 0;
    // "//" and the type:name segments of the object and its ancestors, top-most first.
    virtual ZORUString getDisplayName() = 0;
    virtual ZORUString getDisplayNameRelativeTo(
        const ZORSmartPointer<IKAMInstanceInterface>& instance) = 0;
    // "ZOR.KAM.IKAM<X>"
    virtual ZORUString getInterfaceName() = 0;
    virtual bool isDynamicObject() = 0;
    virtual bool isExtensionObject() = 0;
    // The object's record; getPersistentObject answers the same.
    virtual ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface> getPFWObject() = 0;
    virtual ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface>
    getPersistentObject() = 0;
    virtual ZORSmartPointer<IKAMObjectManagerInterface> getObjectManager() = 0;
    virtual void setTraceLevel(ZORInt64 level) = 0;
    virtual ZORInt64 getTraceLevel() = 0;
    virtual ZORSmartPointer<IKAMObjectInterface> getParent() = 0;
    virtual ZORInt32 getLinkCount() = 0;
    virtual ZORSequence<ZORSmartPointer<IKAMObjectInterface>> getRelatedObjects() = 0;
    virtual ZORSequence<ZORSmartPointer<IKAMObjectInterface>> getRelatedObjectsOfType(
        const ZORUString& typeName) = 0;
    virtual ZORSequence<ZORSmartPointer<IKAMObjectInterface>> getRelatedObjectsOfKind(
        ZORUInt32 kind) = 0;
    virtual ZORUInt64 getLinkAt(ZORUInt32 index) = 0;
    virtual ZORSmartPointer<IKAMObjectInterface> findChild(ZORUInt32 kind,
                                                           const ZORUString& name) = 0;
    virtual ZORSmartPointer<IKAMModelInterface> getModel() = 0;
    // The model's directory, with "/" for every backslash.
    virtual ZORUString getModelPath() = 0;
    virtual ZORUInt32 getTypeID() = 0;
    // Tag values that hold objects of the object model are stored as their records and
    // handed out as objects again.
    virtual void setTag(const ZORUString& tag, const ZORAny_19_0& value) = 0;
    virtual ZORAny_19_0 getTag(const ZORUString& tag) = 0;
    virtual void removeTag(const ZORUString& tag) = 0;
    // names receives the record's tag names; each value is appended to values, which is not
    // cleared first.
    virtual void getTags(ZORSequence<ZORUString>& names, ZORSequence<ZORAny_19_0>& values) = 0;
    virtual bool isInTrashBin() = 0;
    virtual void setInTrashBin(bool inTrashBin) = 0;
    // Deletes the record of object, which need not be this one. In safe mode an object that
    // others still hold is refused.
    virtual void deleteObject(const ZORSmartPointer<IKAMObjectInterface>& object,
                              bool safeMode) = 0;
    virtual void saveExtensionData(std::string key, const ZORAny_19_0& value) = 0;
    virtual ZORAny_19_0 getExtensionData(std::string key) = 0;
    virtual ZORTypeCode_19_0 getExtensionDataTypeCode(std::string key) = 0;
    virtual void reservedA() = 0;
    // The entries whose change numbers lie in [from, to], compared as unsigned numbers.
    virtual ZORSequence<ZORSmartPointer<IKAMChangeEntryInterface>> getChangeEntries(
        ZORUInt64 from, ZORUInt64 to) = 0;
    virtual void removeChangeEntries(ZORUInt64 from, ZORUInt64 to) = 0;
    virtual void addChangeEntry(const ZORSmartPointer<IKAMChangeEntryInterface>& entry) = 0;
    // What a notifying parent or related object calls: its record, the link value and a flag.
    virtual void receiveNotification(
        const ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface>& source,
        ZORUInt64 value, bool flag) = 0;
    virtual void cleanupBacklinks() = 0;
    virtual void reservedB() = 0;
    virtual void reservedC() = 0;
    virtual void notifyChildren() = 0;
    virtual void notifyChildrenWithFlag() = 0;
    // Children of the type (every type for an empty name), without those in the trash bin.
    virtual ZORSequence<ZORSmartPointer<IKAMObjectInterface>> getChildrenOfType(
        const ZORUString& typeName) = 0;
    virtual void setTimeStamp(ZORUInt64 timeStamp) = 0;
    virtual ZORResult_19_0 performAction(std::string action,
                                         const ZORSequence<ZORAny_19_0>& arguments,
                                         ZORSequence<ZORAny_19_0>& results, ZORInt32 options) = 0;
    // The object of the object model over the record with this GUID.
    virtual ZORSmartPointer<IKAMObjectInterface> updateProxyCache(const ZORUUID& guid) = 0;
    virtual void updateTimeStamp() = 0;
    virtual ZORUInt64 getTimeStamp() = 0;
    virtual bool isWorkingSetObject() = 0;
    virtual void reservedD() = 0;
    // Set or clear the notify bit (bit 31) of the link key to other.
    virtual void setLinkKeyFlag(const ZORSmartPointer<IKAMObjectInterface>& other,
                                ZORUInt64 key) = 0;
    virtual void clearLinkKeyFlag(const ZORSmartPointer<IKAMObjectInterface>& other,
                                  ZORUInt64 key) = 0;
    virtual bool isValidIndex(ZORInt32 value) = 0;
    // Notifies the related objects whose link value carries the notify bit.
    virtual void notifyRelatedObjects() = 0;
    // As getChildrenOfType, those in the trash bin included.
    virtual ZORSequence<ZORSmartPointer<IKAMObjectInterface>> getAllChildrenOfType(
        const ZORUString& typeName) = 0;
    virtual void reParent(const ZORSmartPointer<IKAMObjectInterface>& newParent) = 0;

  protected:
    ~IKAMObjectInterface() = default;
};

}  // namespace ZOR::KAM
