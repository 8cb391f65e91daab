// A record of the in-memory persistence framework. One class offers every view a record
// can have; which of them a record answers depends on what it is (a plain record, a
// container, a generic container, the model's root, a blob) and on what the host made it.
//
// Ownership. A model's records form a tree held from the root: a container holds its
// children, blobs and generic containers. Everything else a record knows of other records
// (its parent, references, links, appendages, the attached object) it holds without
// keeping them alive, so no cycle keeps a model alive once the host lets its root go.
//
// Locks. The model's `structure` lock guards the shape of the model; each record's `m_data`
// lock its values (attributes, set flags, flags, revision, time stamp, tags, attached
// object, blob bytes), taken after `structure` when both are needed. Neither is held while
// foreign code runs or while a reference whose release could end a record is let go:
// what a change replaces is moved out and released after the lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "FlatIndex.h"
#include "HostHooks.h"
#include "ModelState.h"
#include "Values.h"

namespace ZOR::Pfw {

enum class RecordKind { Plain, Container, GenericContainer, Model, Blob };

// The lock of a record's values: held for a few instructions at a time, so one atomic
// exchange to take it and a store to give it back; a waiter yields its time slice.
class DataLock {
  public:
    void lock() noexcept {
        while (m_held.exchange(true, std::memory_order_acquire))
            while (m_held.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() noexcept { m_held.store(false, std::memory_order_release); }

  private:
    std::atomic<bool> m_held{false};
};

// The record's own lock, which a thread may take again while it holds it: the holding
// thread's mark in one atomic word, a waiter asleep on that word until it is free.
class RecordLock {
  public:
    void lock() noexcept {
        const std::uintptr_t me = threadMark();
        if (m_holder.load(std::memory_order_relaxed) == me) {
            ++m_depth;
            return;
        }
        std::uintptr_t free = 0;
        while (!m_holder.compare_exchange_weak(free, me, std::memory_order_acquire,
                                               std::memory_order_relaxed)) {
            if (free != 0) m_holder.wait(free, std::memory_order_relaxed);
            free = 0;
        }
        m_depth = 1;
    }
    void unlock() noexcept {
        if (--m_depth != 0) return;
        m_holder.store(0, std::memory_order_release);
        m_holder.notify_all();
    }
    bool held() const noexcept { return m_holder.load(std::memory_order_acquire) != 0; }

  private:
    // Distinct for every thread while it runs.
    static std::uintptr_t threadMark() noexcept {
        thread_local const char mark = 0;
        return reinterpret_cast<std::uintptr_t>(&mark);
    }
    std::atomic<std::uintptr_t> m_holder{0};
    int m_depth = 0;  // the holder's alone
};

class Record;

// The held form of one record's lock that the record's lock operation hands out: one per
// record, inside it, counted like any service. While any reference to it is counted it
// holds one level of the record's lock and one reference to the record; its last release
// gives both back. A thread that asks for the lock again while its form is out shares it
// instead of holding a further level.
class HeldRecordLock final : public CAE::IScopedLockInterface {
  public:
    explicit HeldRecordLock(Record& record) noexcept : m_record(record) {}

    // Counts one more holder for a caller that has just taken the record's lock.
    void take() noexcept;

    void addReference() override { m_count.fetch_add(1, std::memory_order_relaxed); }
    void releaseReference(void** released) override;
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override;
    std::string getServiceName() override;
    ZORInt64 getInstanceID() override { return m_instanceId.load(std::memory_order_relaxed); }

  private:
    Record& m_record;
    // A new number each time it is taken while no one held it: each holding is a service
    // of its own.
    std::atomic<ZORInt64> m_instanceId{0};
    std::atomic<ZORInt32> m_count{0};  // last: the record's data lock fits in the space after
};

// The type of records made with one dotted type name and class name: kept once for the
// life of the process, every record of the type points at it.
struct RecordType {
    ZORUString typeName;
    ZORUString className;
    ZORUInt32 typeId;
};
const RecordType& recordType(const ZORUString& typeName, const ZORUString& className);

// A counted reference to a record, for the framework's own use.
class RecordRef {
  public:
    RecordRef() noexcept = default;
    // Takes over one reference the caller counted.
    static RecordRef adopt(Record* record) noexcept {
        RecordRef r;
        r.m_record = record;
        return r;
    }
    static RecordRef share(Record* record) noexcept;
    RecordRef(const RecordRef& other) noexcept : RecordRef(share(other.m_record)) {}
    RecordRef(RecordRef&& other) noexcept : m_record(std::exchange(other.m_record, nullptr)) {}
    RecordRef& operator=(RecordRef other) noexcept {
        std::swap(m_record, other.m_record);
        return *this;
    }
    ~RecordRef();

    Record* get() const noexcept { return m_record; }
    Record& operator*() const noexcept { return *m_record; }
    Record* operator->() const noexcept { return m_record; }
    explicit operator bool() const noexcept { return m_record != nullptr; }

  private:
    Record* m_record = nullptr;
};

class Record final : public CAE::IDynamicPersistentObjectInterface,
                     public CAE::IContainerInterface,
                     public CAE::IGenericContainerInterface,
                     public CAE::IModelInterface,
                     public CAE::IBlobInterface,
                     public CAE::IInstanceInterface,
                     public CAE::IObjectAppendageInterface,
                     public ZORIWeakReferenceSupportInterface,
                     public ZORWeakCounted {
  public:
    struct Identity {
        RecordKind kind;
        ZORUString name;
        ZORUString typeName;
        ZORUString className;
    };
    // A new record of the model, entered in its index; the one reference is the caller's.
    static RecordRef create(const std::shared_ptr<ModelState>& model, const Identity& identity);
    ~Record();

    // The record behind a service of this framework (any view), or null for a foreign one.
    static Record* fromService(ZORIServiceInterface* service) noexcept;
    // The record behind the view its weak references hand out.
    static Record* fromSelf(ZORIServiceInterface* self) noexcept;

    ModelState& model() const noexcept { return *m_model; }
    const ZORUUID& guid() const noexcept { return m_guid; }
    ZORUInt32 typeId() const noexcept { return m_type.typeId; }
    RecordKind kind() const noexcept { return m_kind; }
    bool holdsRecords() const noexcept {
        return m_kind != RecordKind::Plain && m_kind != RecordKind::Blob;
    }
    // A counted service value of the record, as its weak references hand it out.
    ZORIService selfService();
    PersistentRef persistentRef();
    template <class I>
    ZORSmartPointer<I> ref() {
        ZORSmartPointer<I> p;
        p.narrow(self(), true);
        return p;
    }

    void retain() noexcept { m_count.addReference(); }
    void release() noexcept {
        if (m_count.releaseReference()) delete this;
    }

    // Host settings (see PfwHost.h).
    void setWorkingSet(bool inWorkingSet);
    ZORResult_19_0 makeInstance(ZORIServiceInterface* shown);
    std::vector<std::pair<ZORUUID, ZORUInt64>> backlinkNotes();
    std::vector<ZORUUID> dependencyLinks();
    bool lockHeld();

    // ZORIServiceInterface
    void addReference() override { retain(); }
    void releaseReference(void** released) override;
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override;
    std::string getServiceName() override;
    ZORInt64 getInstanceID() override { return m_instanceId; }

    // ZORIWeakReferenceSupportInterface
    ZORWeakControlBlock* getWeakControlBlock() override { return m_count.shareControlBlock(); }

    // IPersistentObjectInterface
    ZORResult_19_0 getTypeID(ZORUInt32& typeId) override;
    ZORResult_19_0 getTypeName(ZORUString& typeName) override;
    ZORResult_19_0 getName(ZORUString& name) override;
    ZORResult_19_0 getOID(ZORUInt64& oid) override;
    ZORResult_19_0 getGUID(ZORUUID& guid) override;
    ZORResult_19_0 compare(const PersistentRef& other, bool& same) override;
    ZORResult_19_0 getParent(PersistentRef& parent) override;
    ZORResult_19_0 getModel(PersistentRef& model) override;
    ZORResult_19_0 getChildren(CAE::PersistentObjectSequence& children,
                               ZORSequence<ZORUInt64>& linkValues) override;
    ZORResult_19_0 getRelatedList(CAE::PersistentObjectSequence& related,
                                  ZORSequence<ZORUInt64>& linkKeys) override;
    ZORResult_19_0 getRelatedObjects(CAE::PersistentObjectSequence& related) override;
    ZORResult_19_0 getRelatedObjectsOfKind(ZORUInt32 kind,
                                           CAE::PersistentObjectSequence& related) override;
    ZORResult_19_0 getReferencingContainer(
        const ZORSmartPointer<CAE::IContainerInterface>& container, PersistentRef& object) override;
    ZORResult_19_0 reParent(const ZORSmartPointer<CAE::IContainerInterface>& newParent) override;
    ZORResult_19_0 deleteObject() override;
    ZORResult_19_0 isContainer(bool& container) override;
    ZORResult_19_0 isWorkingSetObject(bool& inWorkingSet) override;
    ZORResult_19_0 lock(ZORUInt32 mode, ZORSmartPointer<CAE::IScopedLockInterface>& lock) override;
    ZORResult_19_0 setFlag(ZORUInt16 index, bool value) override;
    ZORResult_19_0 getFlag(ZORUInt16 index, bool& value) override;
    ZORResult_19_0 getRevision(ZORUInt32& revision) override;
    ZORResult_19_0 setRevision(ZORUInt32 revision) override;
    ZORResult_19_0 updateTimeStamp() override;
    ZORResult_19_0 getTimeStamp(ZORUInt64& stamp) override;
    ZORResult_19_0 setTag(const ZORUString& tag, const ZORAny_19_0& value, bool flag) override;
    ZORResult_19_0 getTag(const ZORUString& tag, ZORAny_19_0& value) override;
    ZORResult_19_0 removeTag(const ZORUString& tag) override;
    ZORResult_19_0 getTags(ZORSequence<ZORUString>& names,
                           ZORSequence<ZORAny_19_0>& values) override;
    ZORResult_19_0 addBacklink(const PersistentRef& source, ZORUInt64 linkKey) override;
    ZORResult_19_0 removeBacklink(const PersistentRef& source, ZORUInt64 linkKey) override;
    ZORResult_19_0 getLinkCount(ZORInt32& count) override;
    ZORResult_19_0 getLinkAt(ZORUInt32 index, ZORUInt64& linkKey) override;
    ZORResult_19_0 setLinkKeyFlags(const PersistentRef& target, ZORUInt64 oldKey,
                                   ZORUInt64 newKey) override;
    ZORResult_19_0 addDependencyLink(const CAE::PersistentObjectSequence& records) override;
    ZORResult_19_0 removeDependencyLink(const CAE::PersistentObjectSequence& records) override;
    ZORResult_19_0 setKAMProxy(const ZORIService& proxy) override;
    ZORResult_19_0 setKAMProxy(const ZORIService& proxy, ZORIService& attached) override;
    ZORResult_19_0 onProxyCreated() override;
    ZORResult_19_0 initializeNew() override;
    ZORResult_19_0 findObjectByGUID(const ZORUUID& guid, PersistentRef& record) override;
    ZORResult_19_0 addAppendage(
        const ZORSmartPointer<CAE::IObjectAppendageInterface>& appendage) override;
    ZORResult_19_0 hasAppendageOfType(ZORUInt32 typeId, bool& found) override;
    ZORResult_19_0 getAppendageOfType(ZORUInt32 typeId, PersistentRef& appendage) override;

    // IDynamicPersistentObjectInterface
#define ZOR_PFW_OVERRIDE_SCALAR_ATTRIBUTE(Name, Type, In)                          \
    ZORResult_19_0 set##Name##Attribute(const ZORUString& key, In value) override; \
    ZORResult_19_0 get##Name##Attribute(const ZORUString& key, Type& value) override;
    ZOR_PFW_SCALAR_ATTRIBUTE_TYPES(ZOR_PFW_OVERRIDE_SCALAR_ATTRIBUTE)
#undef ZOR_PFW_OVERRIDE_SCALAR_ATTRIBUTE
#define ZOR_PFW_OVERRIDE_ARRAY_ATTRIBUTE(Name, Element)                                        \
    ZORResult_19_0 set##Name##ArrayAttribute(const ZORUString& key,                            \
                                             const ZORDynamicArray<Element>& values) override; \
    ZORResult_19_0 get##Name##ArrayAttribute(const ZORUString& key,                            \
                                             ZORDynamicArray<Element>& values) override;
    ZOR_PFW_ARRAY_ATTRIBUTE_TYPES(ZOR_PFW_OVERRIDE_ARRAY_ATTRIBUTE)
#undef ZOR_PFW_OVERRIDE_ARRAY_ATTRIBUTE
    ZORResult_19_0 setObjectReferenceAttribute(const ZORUString& key,
                                               const PersistentRef& reference) override;
    ZORResult_19_0 getObjectReferenceAttribute(const ZORUString& key,
                                               PersistentRef& reference) override;
    ZORResult_19_0 setObjectReferenceArrayAttribute(
        const ZORUString& key, const CAE::PersistentObjectArray& references) override;
    ZORResult_19_0 getObjectReferenceArrayAttribute(
        const ZORUString& key, CAE::PersistentObjectArray& references) override;
    ZORResult_19_0 setAttributeValue(const ZORUString& name, const ZORAny_19_0& value) override;
    ZORResult_19_0 getAttributeValue(const ZORUString& name, ZORAny_19_0& value) override;
    ZORResult_19_0 getAttributeNames(ZORSequence<ZORUString>& names,
                                     ZORSequence<ZORUString>& typeNames) override;
    ZORResult_19_0 setAttributeSetFlag(ZORUInt16 index) override;
    ZORResult_19_0 clearAttributeSetFlag(ZORUInt16 index) override;
    ZORResult_19_0 getAttributeSetFlag(ZORUInt16 index, bool& set) override;
    ZORResult_19_0 cleanupBacklinks(const CAE::PersistentObjectSequence& targets) override;
    ZORResult_19_0 getClassName(ZORUString& className) override;
    ZORResult_19_0 getContainer(ZORSmartPointer<CAE::IContainerInterface>& container) override;
    ZORResult_19_0 getOwnerObject(PersistentRef& owner) override;
    ZORResult_19_0 getKAMProxy(ZORIService& proxy) override;
    ZORResult_19_0 setName(const ZORUString& name, ZORInt32 mode) override;
    ZORResult_19_0 setTimeStamp(ZORUInt64 stamp) override;

    // IContainerInterface
    ZORResult_19_0 createDynamicPersistentObject(
        const CAE::DPOCreateRecord& record,
        ZORSmartPointer<CAE::IDynamicPersistentObjectInterface>& created) override;
    ZORResult_19_0 createDynamicPersistentObjectEx(
        const CAE::DPOCreateRecord& record,
        ZORSmartPointer<CAE::IDynamicPersistentObjectInterface>& created) override;
    ZORResult_19_0 findObjects(
        const CAE::DPOQueryRecord& query,
        ZORSequence<ZORSmartPointer<CAE::IDynamicPersistentObjectInterface>>& found) override;
    ZORResult_19_0 findChild(ZORUInt32 kind, const ZORUString& name, PersistentRef& child) override;
    ZORResult_19_0 createBlob(const CAE::BlobRecord& record,
                              ZORSmartPointer<CAE::IBlobInterface>& blob) override;
    ZORResult_19_0 getBlobs(ZORSequence<ZORSmartPointer<CAE::IBlobInterface>>& blobs) override;
    ZORResult_19_0 deleteBlob(const ZORSmartPointer<CAE::IBlobInterface>& blob) override;
    ZORResult_19_0 findGenericContainer(
        const ZORUString& name,
        ZORSmartPointer<CAE::IGenericContainerInterface>& container) override;
    ZORResult_19_0 createGenericContainer(
        const ZORUString& name,
        ZORSmartPointer<CAE::IGenericContainerInterface>& container) override;

    // IGenericContainerInterface
    ZORResult_19_0 create(const PersistentRef& owner, bool flag) override;
    // IBlobInterface
    ZORResult_19_0 getBlobRecord(CAE::BlobRecord& record) override;
    ZORResult_19_0 setData(const ZORSequence<ZORUInt8>& bytes) override;
    ZORResult_19_0 appendData(const ZORSequence<ZORUInt8>& bytes, ZORUInt64& offset) override;
    ZORResult_19_0 readData(ZORUInt64 offset, ZORUInt64 length,
                            ZORSequence<ZORUInt8>& bytes) override;
    // IModelInterface
    ZORResult_19_0 getModelDirectory(ZORUString& name, ZORUString& fileName,
                                     ZORUString& directory) override;
    // IInstanceInterface
    ZORResult_19_0 getInstancedObject(PersistentRef& object) override;

    // The record's lock (see IPersistentObjectInterface::lock).
    void lockRecord();
    void unlockRecord();

  private:
    Record(const std::shared_ptr<ModelState>& model, const Identity& identity, const ZORUUID& guid);

    // Where a record stands in its container.
    enum class Place { Root, Child, Blob, GenericContainer };

    struct Attribute {
        ZORUString name;
        Value value;
    };
    // Where an attribute stands in m_attributes (from 1; 0 is an empty slot), beside the low
    // bits of its name's hash.
    struct AttributeSlot {
        std::uint32_t hash = 0;
        std::uint32_t position = 0;
    };
    struct AttributeSlotTraits {
        static bool empty(const AttributeSlot& s) noexcept { return s.position == 0; }
        static std::size_t hash(const AttributeSlot& s) noexcept { return s.hash; }
    };
    struct Link {
        WeakRecord other;
        ZORUInt64 key;
    };
    // A container's records of one name, in the order they came under it: the index holds
    // the last of them, and each one's m_nextOfName the next (the last's, the first).
    struct NameSlot {
        std::uint32_t hash = 0;
        Record* last = nullptr;
    };
    struct NameSlotTraits {
        static constexpr bool kPrefetched = true;
        static bool empty(const NameSlot& s) noexcept { return s.last == nullptr; }
        static std::size_t hash(const NameSlot& s) noexcept { return s.hash; }
    };

    // The view that weak references hand out and narrowing starts from.
    ZORIServiceInterface* self() noexcept {
        return static_cast<CAE::IPersistentObjectInterface*>(
            static_cast<CAE::IDynamicPersistentObjectInterface*>(this));
    }

    // Every operation runs through here: the hooks see it first and may answer for it.
    template <class Body>
    ZORResult_19_0 run(std::string_view operation, Body&& body) {
        if (ZORResult_19_0 hooked = Host::reportCall(operation, m_instanceId); !hooked.isOk())
            return hooked.getCode() == Host::kSucceedWithoutRunning ? ZORResult_19_0() : hooked;
        return body();
    }

    // A write of the record's own values: refused once the record is deleted (by itself or
    // with its container), so that nothing is written that nobody could find again and no
    // such write is answered as done. Reads go on answering the last values.
    template <class Body>
    ZORResult_19_0 write(std::string_view operation, Body&& body) {
        return run(operation, [&] {
            if (m_deleted.load(std::memory_order_acquire)) [[unlikely]]
                return deletedRefusal(false);
            return body();
        });
    }
    // "Record <name> was deleted; it takes no writes"; structureHeld when the caller holds
    // the structure lock, which guards the name.
    ZORResult_19_0 deletedRefusal(bool structureHeld);

    // Operations that answer a copy of a field, or write one (assignData for fields that
    // m_data guards).
    template <class T>
    ZORResult_19_0 answer(std::string_view operation, T& out, const T& field) {
        return run(operation, [&] {
            out = field;
            return ZORResult_19_0();
        });
    }
    template <class T>
    ZORResult_19_0 assignData(std::string_view operation, T& target, const T& source) {
        return run(operation, [&] {
            std::lock_guard lock(m_data);
            target = source;
            return ZORResult_19_0();
        });
    }
    // An operation on this record and another record of the model (given as a service),
    // run under the structure lock.
    template <class Body>
    ZORResult_19_0 withOther(std::string_view operation, ZORIServiceInterface* service,
                             Body&& body) {
        return run(operation, [&] {
            Record* other = nullptr;
            if (ZORResult_19_0 r = modelRecord(service, other); !r.isOk()) return r;
            std::lock_guard lock(m_model->structure);
            return body(*other);
        });
    }
    // A list gathered under the structure lock by collect(list), then answered.
    template <class Sequence, class Collect>
    ZORResult_19_0 gather(std::string_view operation, Sequence& out, Collect&& collect) {
        return run(operation, [&] {
            Sequence list;
            {
                std::lock_guard lock(m_model->structure);
                collect(list);
            }
            out = std::move(list);
            return ZORResult_19_0();
        });
    }
    // A list of records with a value each, gathered under the structure lock by
    // collect(add); kNothingToList when it is empty.
    template <class Collect>
    ZORResult_19_0 answerList(std::string_view operation, CAE::PersistentObjectSequence& records,
                              ZORSequence<ZORUInt64>& values, Collect&& collect) {
        return run(operation, [&] {
            CAE::PersistentObjectSequence r;
            ZORSequence<ZORUInt64> v;
            {
                std::lock_guard lock(m_model->structure);
                collect([&](PersistentRef record, ZORUInt64 value) {
                    r.append(record);
                    v.append(value);
                });
            }
            if (r.empty()) return failure(CAE::kNothingToList, "there is nothing to list");
            records = std::move(r);
            values = std::move(v);
            return ZORResult_19_0();
        });
    }

    // Attribute values (RecordAttributes.cpp).
    template <class T>
    ZORResult_19_0 setScalar(const ZORUString& key, const T& value);
    template <class T>
    ZORResult_19_0 getScalar(const ZORUString& key, T& value);
    template <class T>
    ZORResult_19_0 setArray(const ZORUString& key, const ZORDynamicArray<T>& values);
    template <class T>
    ZORResult_19_0 getArray(const ZORUString& key, ZORDynamicArray<T>& values);
    // Stores the value; `old` receives what it replaces, to be let go after the lock.
    ZORResult_19_0 storeValue(const ZORUString& key, Value&& value, Value& old);
    // The stored value of key (null when never written); m_data held.
    Value* findValue(const ZORUString& key);
    // The set-flag words as mAttributeSetFlags lists them; m_data held.
    std::vector<ZORUInt64> setFlagWords() const;
    // The value of an internal attribute; false when there is no such attribute.
    bool internalValue(const ZORUString& name, Value& value);

    // The shape of the model (RecordTree.cpp); structure held.
    // `hash` is nameHash of the child's name, for a caller that has it already.
    void adoptChild(RecordRef child, std::uint32_t hash);
    void adoptChild(RecordRef child) {
        const std::uint32_t hash = Record::nameHash(child->m_name);
        adoptChild(std::move(child), hash);
    }
    // The children's name index: entering and leaving it under the child's m_name, and each
    // child of a name in the order they came under it while visit answers true.
    NameSlot* namedSlot(const ZORUString& name, std::uint32_t hash);
    NameSlot* namedSlot(const ZORUString& name) {
        return namedSlot(name, nameHash(name));
    }
    static std::uint32_t nameHash(const ZORUString& name);
    void indexName(Record& child, std::uint32_t hash);
    void indexName(Record& child) {
        indexName(child, nameHash(child.m_name));
    }
    void unindexName(Record& child);
    template <class Visit>
    void forEachNamed(const ZORUString& name, Visit&& visit);
    RecordRef releaseChild(Record* child);
    void markDeleted();
    // Takes the deleted records below and including this one out of every other record's
    // links, backlink notes and dependency links, and theirs out of these records'; the other
    // records met are kept in `met`, to be let go after the lock.
    void forgetDeletedLinks(std::vector<RecordRef>& met);
    // The same for this record alone.
    void forgetLinks(std::vector<RecordRef>& met);
    ZORResult_19_0 createChild(const CAE::DPOCreateRecord& record, RecordKind kind,
                               ZORSmartPointer<CAE::IDynamicPersistentObjectInterface>& created);
    ZORResult_19_0 modelRecord(ZORIServiceInterface* service, Record*& record);
    const std::vector<Link>& liveLinks();
    RecordRef parentRecord() const {
        return m_parent.lock();
    }

    // What most records never hold: their children and what else a container keeps, links
    // and backlinks, dependency links, appendages, tags, blob data, set flags past the
    // inline ones. One block, made on first use: a record that never uses any of them costs
    // one pointer for all.
    struct Extras {
        // Guarded by the model's structure lock.
        std::vector<RecordRef> children;
        FlatIndex<NameSlot, NameSlotTraits> byName;  // the children by name
        std::vector<RecordRef> blobs;
        std::unordered_map<ZORUString, RecordRef, UStringHash> genericContainers;
        std::vector<Link> links;
        std::vector<Link> backlinks;
        std::vector<WeakRecord> dependencies;
        std::vector<WeakRecord> dependents;  // the records whose dependency links lead here
        std::vector<Link> appendages;        // key: the appendage's type ID
        WeakRecord owner;
        WeakRecord shown;
        WeakRecord genericOwner;
        bool genericCreated = false;
        bool genericFlag = false;

        // Guarded by m_data.
        std::vector<ZORUInt64> moreSetFlags;  // the set-flag words past the inline ones
        std::vector<std::pair<ZORUString, Value>> tags;
        CAE::BlobRecord blobRecord;
        std::vector<ZORUInt8> bytes;
    };
    // The block, made now if there is none: a writer asks for it under the lock that guards
    // the field it writes (two threads under different locks may make it at once; one of
    // the blocks is kept).
    Extras& extras();
    // For readers: the block, or one that is empty throughout when the record has none.
    const Extras& extrasOrNone() const noexcept;
    Extras* extrasIfAny() const noexcept {
        return m_extras.block.load(std::memory_order_acquire);
    }

    // Fixed at creation.
    const std::shared_ptr<ModelState> m_model;
    const RecordKind m_kind;
    const ZORUUID m_guid;
    const ZORUInt64 m_oid;
    const RecordType& m_type;
    const ZORInt64 m_instanceId;

    // What finding a record's live object reads, beside the name a search by name has just
    // read: the record's lock (and the held form its lock operation hands out), its data lock
    // and the object attached (guarded by m_data). At a hundred thousand records each further
    // line is a miss to main memory.
    RecordLock m_lock;
    ZORWeakReference m_proxy;
    [[no_unique_address]] HeldRecordLock m_heldLock{*this};
    DataLock m_data;

    // Guarded by the model's structure lock.
    ZORUString m_name;
    WeakRecord m_parent;
    Record* m_nextOfName = nullptr;  // in the container's name index
    Place m_place = Place::Root;
    // Set once, under the lock, when the record or its container is deleted; the writes read
    // it without the lock.
    std::atomic<bool> m_deleted{false};
    bool m_inWorkingSet = true;
    std::atomic<bool> m_isInstance{false};

    // The set flags 0 to 255, atomic words that need no lock (the further ones are in the
    // extras), and how many words the record has grown to: one past the word of the highest
    // flag ever set.
    static constexpr unsigned kInlineSetFlagWords = 4;
    std::atomic<ZORUInt64> m_setFlags[kInlineSetFlagWords] = {};
    std::atomic<ZORUInt16> m_setFlagWords{0};

    // Guarded by m_data.
    ZORUInt16 m_flags = 0;
    ZORUInt32 m_revision = 0;
    ZORUInt64 m_timeStamp = 0;
    std::vector<Attribute> m_attributes;
    FlatIndex<AttributeSlot, AttributeSlotTraits> m_attributeIndex;

    // Destroyed first: the children it holds may end with it.
    struct OwnedExtras {
        std::atomic<Extras*> block{nullptr};
        ~OwnedExtras() { delete block.load(std::memory_order_acquire); }
    } m_extras;
};

inline RecordRef RecordRef::share(Record* record) noexcept {
    if (record) record->retain();
    return adopt(record);
}
inline RecordRef::~RecordRef() {
    if (m_record) m_record->release();
}

// The reference that a service of this framework stands for, checked to be a record of
// `model` (or empty).
ZORResult_19_0 weakReferenceTo(ZORIServiceInterface* service, const ModelState& model,
                               WeakRecord& reference);

}  // namespace ZOR::Pfw
