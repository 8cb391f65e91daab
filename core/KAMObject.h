// The base of every persistent object the component publishes: one object over one
// persistent record, owned by one tie and knowing the manager of its type. Everything that
// persists (state, mark, revision, tags, time stamp) lives in the record; the object keeps
// only its links, a trace level, its change entries and a trash-bin mark.
//
// State. Three flags of the record (0, 1 and 3) hold it; flag 2 is the mark.
//   STALE 0, UPTODATE 1, BROKEN 2, QUEUED 3, WAITING 4.
//
// An object whose record was released (the release events of its tie) answers the
// neutral getters with their empty values; every other operation that needs the record
// raises a user error that names the operation.
#pragma once

#include <ZOR/KAM/IKAMChangeEntryInterface.h>
#include <ZOR/KAM/IKAMDependencyManagerInterface.h>
#include <ZOR/KAM/IKAMObjectFactoryInterface.h>
#include <ZOR/KAM/IKAMObjectInterface.h>
#include <ZOR/KAM/IKAMObjectManagerInterface.h>
#include <ZOR/KAM/IKAMPersistExtensionDataInterface.h>
#include <ZOR/KAM/IRecordTargetInterface.h>
#include <ZOR/KAM/KAMPlainInterfaces.h>
#include <ZOR/KAM/ZORIQuorvelServiceAccess.h>
#include <ZOR/ZORAny.h>
#include <ZOR/ZORException.h>
#include <ZOR/ZORResult.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORSmartPointer.h>

#include <memory>
#include <string>
#include <utility>

#include "core/RecordTypes.h"
#include "core/TraceLevel.h"

namespace ZOR::KAM {

using ChangeEntryList = ZORSequence<ZORSmartPointer<IKAMChangeEntryInterface>>;
using ExtensionStore = ZORSmartPointer<IKAMPersistExtensionDataInterface>;

// The interface query an object sends its tie once it has attached the tie to its record.
// The tie's framework part answers it by giving back the one reference the object added.
inline constexpr ZORUUID kAttachId{0x502ec472598d3022ULL, 0x86436f0150af342eULL};

// Lifecycle messages that the framework sends a process object as interface queries, and
// the query the release check asks its own tie (the framework answers it).
namespace ServiceEvent {
// Let go of the record when nothing else holds the object.
inline constexpr ZORUUID kReleaseCheck{0x106f057983a335daULL, 0x92d03b77e714a86bULL};
// Let go of the record.
inline constexpr ZORUUID kRelease{0xe425667e1fff38d4ULL, 0xa96a4f2b28c8062cULL};
// Let the next release check allow one more reference.
inline constexpr ZORUUID kKeepMark{0xb9291cb8cb24396eULL, 0x9198d446b8fe2ad6ULL};
inline constexpr ZORUUID kReleaseQuery{0x823d3006cd1b38b2ULL, 0xb677f7e2b3a1a727ULL};
}  // namespace ServiceEvent

// The result codes of createAggregate besides 0.
namespace AggregateResult {
enum : ZORInt32 {
    kFactoryRaised = 203,  // the factory or the type's manager raised
    kNoFactory = 204,
    kExtensionItself = 205,
    kOtherFailure = 2147483647,
};
}  // namespace AggregateResult

// The record's lock under which its live object is found or made: create, open and wrap hold
// it from before the object's tie is made until the object is whole or gone, and a reader
// that meets an object still being made waits for it (KAMObject::finishedObject). `held`
// holds it while it lives.
ZORResult_19_0 lockLiveObject(PersistenceFW::CAEData::IPersistentObjectInterface& record,
                              ZORSmartPointer<PersistenceFW::CAEData::IScopedLockInterface>& held);

// Raised by an object's construction that finds another live object attached to its record
// already: the object is not made, and `attached` is the one that stands over the record.
// The managers answer that one instead (KAMObjectManager).
class AttachedElsewhere : public ZORUserException_19 {
  public:
    explicit AttachedElsewhere(ZORIService standing)
        : ZORUserException_19("Another object of the object model stands over the record", false),
          attached(std::move(standing)) {}
    ZORIService attached;
};

namespace State {
inline constexpr ZORInt32 STALE = 0;
inline constexpr ZORInt32 UPTODATE = 1;
inline constexpr ZORInt32 BROKEN = 2;
inline constexpr ZORInt32 QUEUED = 3;
inline constexpr ZORInt32 WAITING = 4;
}  // namespace State

class KAMObject {
  public:
    // mode: 0 the record was just created, 1 wrapped, 2 opened by name. With attachProxy
    // (and the core's attach switch on) the object attaches its tie to the record.
    KAMObject(ZORIQuorvelServiceAccess* owner,
              const ZORSmartPointer<IKAMObjectManagerInterface>& manager,
              const PersistentRecord& record, ZORInt32 mode, bool attachProxy);
    KAMObject(const KAMObject&) = delete;
    KAMObject& operator=(const KAMObject&) = delete;

    virtual ~KAMObject();
    // The hooks around undo and redo: trace lines only, above level 100.
    virtual void preURRefresh();
    virtual void postURRefresh();
    // Hands the record to target with an empty object list; answers target's result.
    virtual ZORResult_19_0 submitRecord(const ZORSmartPointer<IRecordTargetInterface>& target,
                                        ZORInt64 value);
    // Called before the object lets go of its record on a release event; does nothing.
    virtual void beforeRelease();

    // Identity.
    ZORUString getTypeName();
    ZORUString getInterfaceName();
    ZORUUID getGUID();
    ZORUInt64 getOID();
    ZORUInt32 getTypeID();
    PersistentRecord getPFWObject() const { return m_record; }
    PersistentRecord getPersistentObject() const { return m_record; }
    ZORSmartPointer<IKAMObjectManagerInterface> getObjectManager() const { return m_manager; }
    ZORSmartPointer<IKAMModelInterface> getModel();
    ZORUString getModelPath();
    ZORUInt64 getTimeStamp();
    void updateTimeStamp();
    bool compare(const ZORSmartPointer<IKAMObjectInterface>& other);
    // -1, 0 or 1 by the unsigned halves; for two zero UUIDs the tie's reference count.
    ZORInt32 compareGUIDs(const ZORUUID& a, const ZORUUID& b);
    ZORSmartPointer<IKAMObjectInterface> updateProxyCache(const ZORUUID& guid);
    bool isExtensionObject() { return false; }
    bool isWorkingSetObject();
    bool isValidIndex(ZORInt32 value) { return value >= 0; }
    ZORResult_19_0 performAction(const std::string& action,
                                 const ZORSequence<ZORAny_19_0>& arguments,
                                 ZORSequence<ZORAny_19_0>& results, ZORInt32 options);

    void setTraceLevel(ZORInt64 level) { m_traceLevel = level; }
    ZORInt64 getTraceLevel() const { return m_traceLevel; }
    bool isInTrashBin() const { return m_inTrashBin; }
    void setInTrashBin(bool inTrashBin) { m_inTrashBin = inTrashBin; }

    // Tags. Objects of the object model are stored as their records and read back as
    // objects again.
    ZORAny_19_0 getTag(const ZORUString& tag);
    void setTag(const ZORUString& tag, const ZORAny_19_0& value);
    void removeTag(const ZORUString& tag);
    // names is replaced by the record's tag names; the values are appended.
    void getTags(ZORSequence<ZORUString>& names, ZORSequence<ZORAny_19_0>& values);

    // State, mark and revision, kept in the record.
    ZORInt32 getState();
    void internal_setState(ZORInt32 state);
    void setBrokenState();
    void setStaleState();
    void setMarked();
    void clearMarked();
    bool isMarked();
    ZORUInt32 getRevision();
    // Values above 2,147,483,647 are refused.
    void setRevision(ZORUInt64 revision);

    // The object of the object model over record (of any component), through the manager's
    // object factory; empty when there is none or the factory's answer is no such object.
    // Raises only what the factory raises.
    ZORSmartPointer<IKAMObjectInterface> toKAMObject(const PersistentRecord& record);

    // The callbacks of a process tie's aggregation support. createAggregate makes the
    // extension object for the interface named interfaceName from the manager's registry:
    // through the registered factory, or, for a registration that names a type, as an
    // appendage object of that type attached to the record (found again for the types that
    // map to an appendage type). interfaceNames gains the names of every interface of the
    // registration. It reports failures by result code (AggregateResult) and sets status to
    // 0; the second text is not used. The aggregate is the made object's view of the asked
    // interface: an object that does not offer it raises the cast failure. reportAggregationError
    // writes "Aggregation Error:" and the result's text when the trace level is not 0.
    ZORResult_19_0 createAggregate(std::string interfaceName, std::string context,
                                   ZORIService& aggregate, ZORInt32& status,
                                   ZORSequence<std::string>& interfaceNames);
    void reportAggregationError(const ZORResult_19_0& result);
    // Sees every interface query of a process tie first: 0 when iid was a lifecycle message
    // (ServiceEvent) and has been handled, 1 when the query goes on. The keep mark is one
    // value for the whole component; every query that is not the keep-mark message clears it.
    ZORInt32 handleServiceEvent(const ZORUUID& iid);

    // What the reserved operations of the published interface reach: nothing.
    void reserved() {}

    using ObjectList = ZORSequence<ZORSmartPointer<IKAMObjectInterface>>;

    // Dependencies (KAMObjectDependencies.cpp), kept by the core service's dependency
    // manager, where this object is named by its GUID. The forms that take objects also
    // tell this object's record (its dependency links) once the manager has been told; the
    // GUID forms tell the manager alone. A list without elements tells nobody.
    void addDependency(const ZORSmartPointer<IKAMObjectInterface>& other);
    void addDependencies(const ObjectList& others);
    void addDependencyByGUID(const ZORUUID& guid);
    void addDependenciesByGUID(const ZORSequence<ZORUUID>& guids);
    void removeDependency(const ZORSmartPointer<IKAMObjectInterface>& other);
    void removeDependencies(const ObjectList& others);
    void removeDependencyByGUID(const ZORUUID& guid);
    void removeDependenciesByGUID(const ZORSequence<ZORUUID>& guids);
    // The dependency manager's answers and settings, passed through unchanged.
    ZORSequence<ZORUUID> getDependencies();
    ZORSequence<ZORUUID> getDependents();
    ZORInt64 getCurrentChangeNumber();
    ZORInt64 getDependencyManagerCounter();
    void submitToDependencyManager();
    void submitToDependencyManagerWithOption(bool option);
    void submitDependentsToDependencyManager();
    ZORUString getDependencyManagerInfo();
    ZORUString getDependencyManagerInfoFor(ZORInt64 argument);
    void setDependencyManagerOption(bool value);
    bool getDependencyManagerOption();
    ZORAny_19_0 queryDependencyManager(const ZORAny_19_0& a1, const ZORAny_19_0& a2,
                                       const ZORAny_19_0& a3, const ZORAny_19_0& a4,
                                       const ZORAny_19_0& a5, const ZORAny_19_0& a6,
                                       const ZORAny_19_0& a7);
    void setDependencyManagerMode(bool value);
    void notifyDependencyManager();

    // Change entries, kept in the object's memory in the order they came. Ranges are
    // inclusive and compare change numbers as unsigned; an empty entry lies in none.
    void addChangeEntry(const ZORSmartPointer<IKAMChangeEntryInterface>& entry);
    ChangeEntryList getChangeEntries(ZORUInt64 from, ZORUInt64 to);
    void removeChangeEntries(ZORUInt64 from, ZORUInt64 to);

    // The model's structure around the record (KAMObjectHierarchy.cpp). Every record met is
    // handed out as its object of the object model, made by the manager's object factory.
    // Empty without a record or when the framework cannot tell; read under the record's lock.
    ZORSmartPointer<IKAMObjectInterface> getParent();
    // The children whose objects have the type (any type for an empty name), in the record's
    // order; children without an object, or whose object cannot be made, are left out.
    // getChildrenOfType leaves out the objects in the trash bin.
    ObjectList getChildrenOfType(const ZORUString& typeName);
    ObjectList getAllChildrenOfType(const ZORUString& typeName);
    ZORSmartPointer<IKAMObjectInterface> findChild(ZORUInt32 kind, const ZORUString& name);
    ObjectList getRelatedObjects();
    ObjectList getRelatedObjectsOfType(const ZORUString& typeName);
    ObjectList getRelatedObjectsOfKind(ZORUInt32 kind);
    // 0 without a record or when the framework cannot tell.
    ZORInt32 getLinkCount();
    ZORUInt64 getLinkAt(ZORUInt32 index);
    // Set or clear the notify bit (bit 31) of the key of this record's link to other's.
    void setLinkKeyFlag(const ZORSmartPointer<IKAMObjectInterface>& other, ZORUInt64 key);
    void clearLinkKeyFlag(const ZORSmartPointer<IKAMObjectInterface>& other, ZORUInt64 key);
    // Each child's object receives (this record, its link value, flag); the related objects
    // whose link carries the notify bit receive (this record, the value without the bit,
    // false). The record's lock is held throughout; what a receiver raises ends the walk.
    void notifyChildren();
    void notifyChildrenWithFlag();
    void notifyRelatedObjects();
    // This component's objects ignore notifications.
    void receiveNotification(PersistentRecord source, ZORUInt64 value, bool flag);
    void reParent(const ZORSmartPointer<IKAMObjectInterface>& newParent);
    // Deletes object's record (object need not be this one). In safe mode an object that
    // another holder besides the caller still uses is refused.
    void deleteObject(const ZORSmartPointer<IKAMObjectInterface>& object, bool safeMode);

    // Extension data (ExtensionData.cpp): values saved under text keys in the object-model
    // core's store that the record's tag "KAM_InteranlExtensionDataTag" names, made by the
    // first save (in the record when it is a container, else in the model's generic
    // container for stores). A save appends and never replaces, so a key saved twice reads
    // its first value. A failed save leaves what it made before the failure.
    void saveExtensionData(const std::string& key, const ZORAny_19_0& value);
    ZORAny_19_0 getExtensionData(const std::string& key);
    ZORTypeCode_19_0 getExtensionDataTypeCode(const std::string& key);

  protected:
    // The record, or a user error naming the operation when it has been released.
    const PersistentRecord& requireRecord(const char* operation) const;
    // The record's model (its root record), for operations that go on to use it: raises when
    // it cannot be read or the record has none.
    PersistentRecord modelRecord(const char* operation) const;
    // The object as its clients see it: the tie's own service narrowed to IKAMObjectInterface.
    ZORSmartPointer<IKAMObjectInterface> self() const;
    // The manager's object factory (the core service); a user error naming the operation
    // when the manager has none.
    ZORSmartPointer<IKAMObjectFactoryInterface> objectFactory(const char* operation) const;
    // other, or a user error naming the operation when the reference is empty.
    static const ZORSmartPointer<IKAMObjectInterface>& requireOther(
        const char* operation, const ZORSmartPointer<IKAMObjectInterface>& other);
    // The core service seen through one of its views, by the raising checked cast.
    template <class I>
    ZORSmartPointer<I> coreView(const char* operation) const {
        return ZORSmartPointer<I>(objectFactory(operation));
    }
    // What the object factory answers for record (any view of it) once its making has
    // finished (finishedObject); empty for none.
    ZORIService objectOver(const ZORIService& record) const;
    // What factory answers for record, but never an object of this component that is still
    // being made or whose making failed. Its maker holds the record's live-object lock until
    // the object is whole or gone, so a reader that meets one waits for that lock and asks
    // again; one still unfinished then (made outside the lock, or this thread's own making)
    // is answered as if its making had not begun: empty.
    static ZORIService finishedObject(IKAMObjectFactoryInterface& factory,
                                      const ZORIService& record);
    // The form in which a record keeps a value that may name an object: an interface value
    // (kind 29) becomes the record it names (a record as it is, an object of the object model
    // as its persistent object) under IPersistentObjectInterface's type code; any other value
    // is copied, and an empty one stays empty. An interface value that names neither, an
    // empty interface among them, raises "Unsupported interface type of  <type> in
    // setAttribute"; an object that no longer holds its record raises the operation's
    // no-record text.
    static ZORAny_19_0 withRecordReference(const ZORAny_19_0& value, const char* operation);

    ZORIQuorvelServiceAccess* const m_owner;  // not counted: the tie owns this object
    ZORSmartPointer<IKAMObjectManagerInterface> m_manager;
    PersistentRecord m_record;
    DynamicRecord m_dynamicRecord;  // filled by KAMDynamicObject
    TraceLevel m_traceLevel;
    std::unique_ptr<ChangeEntryList> m_changeEntries;
    bool m_inTrashBin = false;

  private:
    // The store the record's tag names: false when the record has no such tag; true with
    // the store, empty when the tag names none.
    bool findExtensionStore(const char* operation, ExtensionStore& store) const;
    void construct(ZORInt32 mode, bool attachProxy);
    // The children walk, the notification walk and the link-key change behind the public
    // forms above.
    ObjectList childrenOfType(const char* operation, const ZORUString& typeName,
                              bool includeTrashed);
    ObjectList relatedObjects(const char* operation, const ZORUString* typeName);
    void notifyWalk(const char* operation, bool related, bool flag);
    void changeLinkKey(const char* operation, const ZORSmartPointer<IKAMObjectInterface>& other,
                       ZORUInt64 key, ZORUInt64 newKey);
    // toKAMObject, with whatever it raises taken for no object.
    ZORSmartPointer<IKAMObjectInterface> objectOrNone(const PersistentRecord& record) noexcept;
    // The core service's dependency manager (the raising cast of the object factory).
    ZORSmartPointer<IKAMDependencyManagerInterface> dependencyManager(const char* operation) const;
    // The edits that take objects: the manager told through toManager (this GUID and the
    // other's GUID, or the list's), then this record through toRecord (their records).
    template <class Others, class ToManager, class ToRecord>
    void editDependencies(const char* operation, const Others& others, ToManager toManager,
                          ToRecord toRecord);
    // The object of a registration that names a type, and a failed aggregate result
    // (203, 204, 205) with the core's origin and, when given, its one parameter.
    ZORResult_19_0 appendageAggregate(const ZORUString& typeName, ZORIService& made);
    ZORResult_19_0 aggregateFailure(ZORInt32 code, const std::string* parameter = nullptr);
    // Runs call; what it raises becomes a failed result: 203 with the text of a framework
    // exception or a std::exception (also of a raised ZORResult when resultsToo), 2147483647
    // for anything else.
    template <class Call>
    ZORResult_19_0 guarded(bool resultsToo, Call&& call);
    void releaseRecord();
    void writeState(ZORInt32 state);
    ZORAny_19_0 tagForClients(const ZORAny_19_0& stored) const;
};

}  // namespace ZOR::KAM
