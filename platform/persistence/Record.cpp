// A record's identity, views and reference count, and the values it keeps beside its
// attributes: flags, revision, time stamp, tags, the attached object and its lock.
#include "Record.h"

#include <ZOR/InterfaceIdentity.h>

#include <algorithm>
#include <chrono>

#include "PfwHost.h"
#include "RecordGuid.h"

namespace ZOR::Pfw {

namespace {

// Asked of a service to tell the framework's own records from foreign services; answered
// with the record itself. The version-3 UUID of
// "ZOR.PersistenceFW.CAEData.RecordImplementation".
constexpr ZORUUID kImplementationId{0xfa2651ce88f9329eULL, 0x8d3e9ee3ed898037ULL};

template <class I>
constexpr bool is(const ZORUUID& iid) {
    return iid == InterfaceIdentity<I>::uuid;
}

// As many as m_flags, a 16-bit word, has bits, so valid indexes run from 0 to 15. The refusal
// below spells the number out in its text and has to change with it.
constexpr ZORUInt16 kFlagCount = 16;

ZORResult_19_0 badFlag(ZORUInt16 index) {
    return failure(CAE::kInvalidArgument,
                   "flag index " + std::to_string(index) + " is not one of the 16 flags");
}

}  // namespace

// The count starts at 1, the reference that create adopts. The record is not in the model's index
// yet; create enters it once it is complete, so a search through the index cannot meet a half-made
// one.
Record::Record(const std::shared_ptr<ModelState>& model, const Identity& identity,
               const ZORUUID& guid)
    // self()'s view, spelled out: no member function may run before the bases stand.
    : ZORWeakCounted(static_cast<CAE::IPersistentObjectInterface*>(
                         static_cast<CAE::IDynamicPersistentObjectInterface*>(this)),
                     1),
      m_model(model),
      m_kind(identity.kind),
      m_guid(guid),
      m_oid(model->nextOid.fetch_add(1, std::memory_order_relaxed)),
      m_type(recordType(identity.typeName, identity.className)),
      m_instanceId(Host::newInstanceId()),
      m_name(identity.name) {}

// The weak reference is made before the index lock is taken, so that only the entry itself happens
// under it. The index does not keep the record alive: the counted reference goes to the caller,
// and when the last one is dropped the destructor takes the entry out again.
RecordRef Record::create(const std::shared_ptr<ModelState>& model, const Identity& identity) {
    // The GUID comes first, so that its index slot, a miss in a large model, is on its way
    // while the record is made.
    const ZORUUID guid = newRecordGuid();
    model->byGuid.prefetch(UuidHash{}(guid));
    RecordRef record = RecordRef::adopt(new Record(model, identity, guid));
    ZORWeakReference entry(record->selfService());
    // Declared after `record` and so released before it: if the entry throws, the record ends
    // outside this lock, which its destructor takes itself.
    std::lock_guard lock(model->indexLock);
    model->byGuid.assign(record->m_guid, std::move(entry));
    return record;
}

// The body's lock is gone before the members are destroyed. That matters because m_extras may end
// children, whose destructors take the same index lock. m_model is declared first and so destroyed
// last, which keeps the index alive through all of it.
Record::~Record() {
    GuidSlot entry;  // let go after the lock
    std::lock_guard lock(m_model->indexLock);
    m_model->byGuid.erase(m_guid, &entry);
}

// getInterface answers the private ID with the Record pointer itself, so the cast from void* is
// exact whichever view was asked. No reference is counted: the result is good only while the
// caller keeps the service or the record alive.
Record* Record::fromService(ZORIServiceInterface* service) noexcept {
    void* out = nullptr;
    if (!service || service->getInterface(kImplementationId, &out) != 0) return nullptr;
    return static_cast<Record*>(out);
}

// Undoes the casts of self() in reverse. It is right only for a pointer to that one view, since
// the other bases lie at other addresses; for an arbitrary service use fromService.
Record* Record::fromSelf(ZORIServiceInterface* self) noexcept {
    return static_cast<Record*>(static_cast<CAE::IDynamicPersistentObjectInterface*>(
        static_cast<CAE::IPersistentObjectInterface*>(self)));
}

// Once set, the block stays until the record ends, so a reference to it remains valid after the
// lock under which it was asked for; its fields still need their lock.
Record::Extras& Record::extras() {
    if (Extras* x = extrasIfAny()) return *x;
    auto made = std::make_unique<Extras>();
    Extras* standing = nullptr;
    // Success publishes the finished block to readers that load it with acquire. On failure
    // `standing` receives the block another thread put in first, and `made` frees this one.
    if (m_extras.block.compare_exchange_strong(standing, made.get(), std::memory_order_acq_rel,
                                               std::memory_order_acquire))
        return *made.release();
    return *standing;
}

const Record::Extras& Record::extrasOrNone() const noexcept {
    static const Extras& none = *new Extras;  // answers until the very end of the process
    const Extras* x = extrasIfAny();
    return x ? *x : none;
}

ZORIService Record::selfService() {
    return ZORIService(self());
}

PersistentRef Record::persistentRef() {
    return ref<CAE::IPersistentObjectInterface>();
}

// `released` is written first because release may delete the record; nothing of it may be touched
// afterwards.
void Record::releaseReference(void** released) {
    if (released) *released = nullptr;
    release();
}

// Each view needs its own cast, as the bases lie at different addresses. The kind decides what is
// offered: the model's root answers as container and as model, but not as generic container or
// blob. The instance view depends on a flag that can change after creation. The pointer handed out
// is not counted here, and on refusal (1) `out` is left as it was.
ZORInt32 Record::getInterface(const ZORUUID& iid, void** out) {
    void* view = nullptr;
    if (is<CAE::IPersistentObjectInterface>(iid))
        view = static_cast<CAE::IPersistentObjectInterface*>(
            static_cast<CAE::IDynamicPersistentObjectInterface*>(this));
    else if (is<CAE::IDynamicPersistentObjectInterface>(iid))
        view = static_cast<CAE::IDynamicPersistentObjectInterface*>(this);
    else if (is<CAE::IObjectAppendageInterface>(iid))
        view = static_cast<CAE::IObjectAppendageInterface*>(this);
    else if (is<ZORIWeakReferenceSupportInterface>(iid))
        view = static_cast<ZORIWeakReferenceSupportInterface*>(this);
    else if (is<CAE::IContainerInterface>(iid) && holdsRecords())
        view = static_cast<CAE::IContainerInterface*>(this);
    else if (is<CAE::IGenericContainerInterface>(iid) && m_kind == RecordKind::GenericContainer)
        view = static_cast<CAE::IGenericContainerInterface*>(this);
    else if (is<CAE::IModelInterface>(iid) && m_kind == RecordKind::Model)
        view = static_cast<CAE::IModelInterface*>(this);
    else if (is<CAE::IBlobInterface>(iid) && m_kind == RecordKind::Blob)
        view = static_cast<CAE::IBlobInterface*>(this);
    else if (is<CAE::IInstanceInterface>(iid) && m_isInstance.load(std::memory_order_acquire))
        view = static_cast<CAE::IInstanceInterface*>(this);
    else if (iid == kImplementationId)
        view = this;
    if (!view) return 1;
    *out = view;
    return 0;
}

std::string Record::getServiceName() {
    return "ZOR.PersistenceFW.CAEData:Record";
}

// Operations that go through `answer` read without a lock, which is right only for fields fixed at
// creation. A field that m_data guards goes through assignData instead.
ZORResult_19_0 Record::getTypeID(ZORUInt32& typeId) {
    return answer("getTypeID", typeId, m_type.typeId);
}

ZORResult_19_0 Record::getTypeName(ZORUString& typeName) {
    return answer("getTypeName", typeName, m_type.typeName);
}

ZORResult_19_0 Record::getClassName(ZORUString& className) {
    return answer("getClassName", className, m_type.className);
}

ZORResult_19_0 Record::getOID(ZORUInt64& oid) {
    return answer("getOID", oid, m_oid);
}

ZORResult_19_0 Record::getGUID(ZORUUID& guid) {
    return answer("getGUID", guid, m_guid);
}

// Compares the records themselves, so two different views of one record are the same. An empty or
// foreign service is not an error; the answer is false.
ZORResult_19_0 Record::compare(const PersistentRef& other, bool& same) {
    return run("compare", [&] {
        same = Record::fromService(other.getService()) == this;
        return ZORResult_19_0();
    });
}

// A caller already under the structure lock passes true, so that it is not taken twice. With
// false, the caller must not hold m_data either, because structure comes before m_data in the lock
// order; `write` therefore calls this before its body runs.
ZORResult_19_0 Record::deletedRefusal(bool structureHeld) {
    ZORUString name;
    if (structureHeld) {
        name = m_name;
    } else {
        std::lock_guard lock(m_model->structure);
        name = m_name;
    }
    return failure(CAE::kRefused, "Record " + toUtf8(name) + " was deleted; it takes no writes");
}

ZORResult_19_0 Record::setFlag(ZORUInt16 index, bool value) {
    return write("setFlag", [&] {
        // Tested before the shift, which is undefined for a count as large as the word is wide.
        if (index >= kFlagCount) return badFlag(index);
        const auto bit = static_cast<ZORUInt16>(1u << index);
        std::lock_guard lock(m_data);
        // With m_flags at 5 and index 3, bit is 8: setting gives 13, clearing gives 5 again. The
        // cast drops the high bits that ~ brings in by widening to int.
        m_flags = static_cast<ZORUInt16>(value ? m_flags | bit : m_flags & ~bit);
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getFlag(ZORUInt16 index, bool& value) {
    return run("getFlag", [&] {
        if (index >= kFlagCount) return badFlag(index);
        std::lock_guard lock(m_data);
        value = (m_flags >> index) & 1u;
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getRevision(ZORUInt32& revision) {
    return assignData("getRevision", revision, m_revision);
}

ZORResult_19_0 Record::setRevision(ZORUInt32 revision) {
    return write("setRevision", [&] {
        std::lock_guard lock(m_data);
        m_revision = revision;
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::updateTimeStamp() {
    return write("updateTimeStamp", [&] {
        const auto now =
            static_cast<ZORUInt64>(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
        // Later than every stamp the model gave before, even when the clock stands still.
        ZORUInt64 last = m_model->lastTimeStamp.load(std::memory_order_relaxed);
        ZORUInt64 stamp;
        // If the last stamp was 1000, a clock at 990 or 1000 gives 1001, and one at 5000 gives
        // 5000. A failed exchange reloads `last`, and the stamp is worked out anew, so two threads
        // cannot get the same one.
        do {
            stamp = std::max(now, last + 1);
        } while (!m_model->lastTimeStamp.compare_exchange_weak(last, stamp));
        std::lock_guard lock(m_data);
        m_timeStamp = stamp;
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getTimeStamp(ZORUInt64& stamp) {
    return assignData("getTimeStamp", stamp, m_timeStamp);
}

// Writes this record's stamp alone. The model's lastTimeStamp does not move, so a later
// updateTimeStamp takes no account of the value set here.
ZORResult_19_0 Record::setTimeStamp(ZORUInt64 stamp) {
    return write("setTimeStamp", [&] {
        std::lock_guard lock(m_data);
        m_timeStamp = stamp;
        return ZORResult_19_0();
    });
}

// The value is converted before the lock and before the tags are touched, so a value that cannot
// be stored leaves the old tag standing. A replaced tag keeps its place in the list; a new one
// goes to the end. The last argument has no effect.
ZORResult_19_0 Record::setTag(const ZORUString& tag, const ZORAny_19_0& value, bool) {
    return write("setTag", [&] {
        Value stored;
        if (ZORResult_19_0 r = valueFromAny(value, *m_model, stored); !r.isOk()) return r;
        std::lock_guard lock(m_data);
        auto& tags = extras().tags;
        auto it =
            std::find_if(tags.begin(), tags.end(), [&](const auto& t) { return t.first == tag; });
        if (it == tags.end())
            tags.emplace_back(tag, std::move(stored));
        else
            std::swap(it->second, stored);  // the old value goes after the lock
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getTag(const ZORUString& tag, ZORAny_19_0& value) {
    return run("getTag", [&] {
        ZORAny_19_0 result;
        {
            std::lock_guard lock(m_data);
            const auto& tags = extrasOrNone().tags;
            auto it = std::find_if(tags.begin(), tags.end(),
                                   [&](const auto& t) { return t.first == tag; });
            if (it == tags.end()) return failure(CAE::kNotFound, "no tag " + toUtf8(tag));
            valueToAny(it->second, result);
        }
        value = std::move(result);  // what the caller held goes after the lock
        return ZORResult_19_0();
    });
}

// `removed` is declared before the lock and so destroyed after it, as the old value's release may
// end a record. The block is only looked up, not made, since a record without one has no tags.
ZORResult_19_0 Record::removeTag(const ZORUString& tag) {
    return write("removeTag", [&] {
        Value removed;
        std::lock_guard lock(m_data);
        Extras* x = extrasIfAny();
        if (!x) return failure(CAE::kNotFound, "no tag " + toUtf8(tag));
        auto it = std::find_if(x->tags.begin(), x->tags.end(),
                               [&](const auto& t) { return t.first == tag; });
        if (it == x->tags.end()) return failure(CAE::kNotFound, "no tag " + toUtf8(tag));
        removed = std::move(it->second);
        x->tags.erase(it);
        return ZORResult_19_0();
    });
}

// Names and values are gathered under one hold of the lock, so entry i of one list belongs to
// entry i of the other. A record without tags answers success with two empty lists.
ZORResult_19_0 Record::getTags(ZORSequence<ZORUString>& names, ZORSequence<ZORAny_19_0>& values) {
    return run("getTags", [&] {
        ZORSequence<ZORUString> n;
        ZORSequence<ZORAny_19_0> v;
        {
            std::lock_guard lock(m_data);
            for (const auto& [tag, value] : extrasOrNone().tags) {
                ZORAny_19_0 any;
                valueToAny(value, any);
                n.append(tag);
                v.append(any);
            }
        }
        names = std::move(n);
        values = std::move(v);
        return ZORResult_19_0();
    });
}

namespace {

// How the record holds an object to be attached. Asking the service for its weak-reference
// support runs its code: never under the record's lock.
ZORResult_19_0 weaklyHeld(const ZORIService& proxy, ZORWeakReference& held) {
    // An empty service is accepted and leaves `held` empty, which is how an attached object is
    // detached.
    if (proxy.isEmpty()) return {};
    held = ZORWeakReference(proxy);
    if (held.isEmpty())
        return failure(CAE::kRefused,
                       "the object cannot be attached: it cannot be held without being kept alive");
    return {};
}

}  // namespace

// Replaces whatever is attached, alive or not. It goes through `run` and not `write`, so a deleted
// record still takes it. After the swap `held` has the old reference, which ends after the lock.
ZORResult_19_0 Record::setKAMProxy(const ZORIService& proxy) {
    return run("setKAMProxy", [&] {
        ZORWeakReference held;
        if (ZORResult_19_0 r = weaklyHeld(proxy, held); !r.isOk()) return r;
        std::lock_guard lock(m_data);
        std::swap(m_proxy, held);
        return ZORResult_19_0();
    });
}

// Attaches the object only if no living one is attached, and answers the one that then stands. If
// A is attached and alive, offering B answers A and B is dropped; if A has ended, B takes its
// place and is answered. `offered` is still whole on a further round, because the swap that uses
// it up also ends the loop.
ZORResult_19_0 Record::setKAMProxy(const ZORIService& proxy, ZORIService& attached) {
    return run("setKAMProxy", [&] {
        ZORWeakReference offered;
        if (ZORResult_19_0 r = weaklyHeld(proxy, offered); !r.isOk()) return r;
        // The test and the change are one step under the lock. The object found standing is
        // resolved after it (taking a reference runs its code); one that ends in between is
        // no answer, and the step is taken again.
        for (;;) {
            ZORWeakReference standing;
            {
                std::lock_guard lock(m_data);
                if (m_proxy.expired())
                    std::swap(m_proxy, offered);  // what it replaces goes after the lock
                else
                    standing = m_proxy;
            }
            if (standing.isEmpty()) {
                attached = proxy;
                return ZORResult_19_0();
            }
            if (ZORIService live = standing.lock()) {
                attached = std::move(live);
                return ZORResult_19_0();
            }
        }
    });
}

// An attached object that has ended gives an empty service with success, not a failure. Only the
// weak reference is copied under the lock; turning it into a counted one runs the object's code
// and waits until after.
ZORResult_19_0 Record::getKAMProxy(ZORIService& proxy) {
    return run("getKAMProxy", [&] {
        ZORWeakReference held;
        {
            std::lock_guard lock(m_data);
            held = m_proxy;
        }
        proxy = held.lock();
        return ZORResult_19_0();
    });
}

// There is nothing to do, but the call still goes through `run`, where the hooks see it and may
// answer for it.
ZORResult_19_0 Record::onProxyCreated() {
    return run("onProxyCreated", [] { return ZORResult_19_0(); });
}

ZORResult_19_0 Record::initializeNew() {
    return run("initializeNew", [] { return ZORResult_19_0(); });
}

void Record::lockRecord() {
    m_lock.lock();
}

bool Record::lockHeld() {
    return m_lock.held();
}

void Record::unlockRecord() {
    m_lock.unlock();
}

// The caller must have just taken one level of the lock. The first lock() brings the depth to 1
// and the count from 0 to 1. A second by the same thread brings the depth to 2 and the count to 2,
// then gives the extra level back, leaving depth 1.
void HeldRecordLock::take() noexcept {
    ZORInt32 count = m_count.load(std::memory_order_relaxed);
    for (;;) {
        if (count == 0) {
            // No one holds this form: the caller's level of the lock is its own, and it holds
            // the record for as long as the form is out. Only a holder of the lock gets here,
            // and no release can meet a count of nought, so the step cannot be contested.
            m_record.retain();
            m_instanceId.store(Host::newInstanceId(), std::memory_order_relaxed);
            m_count.store(1, std::memory_order_relaxed);
            return;
        }
        // Out already, so held by the caller's own thread: the form's level stands for both.
        // The count moves only if no last release came first; if one did, start again.
        if (m_count.compare_exchange_weak(count, count + 1, std::memory_order_relaxed)) {
            m_record.unlockRecord();
            return;
        }
    }
}

void HeldRecordLock::releaseReference(void** released) {
    if (released) *released = nullptr;
    // fetch_sub answers the count before the step: 2 means a holder remains, 1 that this was the
    // last.
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    Record& record = m_record;
    // Unlocking comes first, as the lock lies inside the record that release may end. The local
    // reference spares reading m_record from a form that may be gone.
    record.unlockRecord();
    record.release();  // may end the record and this form with it
}

// The form is a service of its own and not a view of the record, so Record::fromService answers
// null for it.
ZORInt32 HeldRecordLock::getInterface(const ZORUUID& iid, void** out) {
    if (!is<CAE::IScopedLockInterface>(iid)) return 1;
    *out = static_cast<CAE::IScopedLockInterface*>(this);
    return 0;
}

std::string HeldRecordLock::getServiceName() {
    return "ZOR.PersistenceFW.CAEData:ScopedLock";
}

// Waits while another thread holds the lock; the mode is not looked at. A deleted record can still
// be locked.
ZORResult_19_0 Record::lock(ZORUInt32, ZORSmartPointer<CAE::IScopedLockInterface>& lock) {
    return run("lock", [&] {
        lockRecord();
        m_heldLock.take();
        ZORSmartPointer<CAE::IScopedLockInterface> held;
        held.narrow(&m_heldLock, true);
        m_heldLock.releaseReference(nullptr);  // take's count: `held` holds one
        // Assigned last, so a caller that passes in a pointer already holding this form does not
        // lose the lock in between: the count goes 1, 2 (take), 3 (narrow), 2 (release), and 1
        // once the old pointer's reference goes.
        lock = std::move(held);
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getModelDirectory(ZORUString& name, ZORUString& fileName,
                                         ZORUString& directory) {
    return run("getModelDirectory", [&] {
        name = m_model->name;
        fileName = m_model->fileName;
        directory = m_model->directory;
        return ZORResult_19_0();
    });
}

namespace {
ZORResult_19_0 noData() {
    return failure(CAE::kNotSupported, "an external blob keeps only its file name, no data");
}
}  // namespace

// The two locks are taken one after the other, not nested. The name comes from the record itself,
// not from the stored blob record, so it is the current one.
ZORResult_19_0 Record::getBlobRecord(CAE::BlobRecord& record) {
    return run("getBlobRecord", [&] {
        ZORUString name;
        {
            std::lock_guard lock(m_model->structure);
            name = m_name;
        }
        CAE::BlobRecord answer;
        {
            std::lock_guard lock(m_data);
            const Extras& x = extrasOrNone();
            answer = x.blobRecord;
            // A blob that keeps its own bytes reports how many it has now. One with a file name
            // reports the length stored in its blob record.
            if (answer.fileName.isEmpty()) answer.length = x.bytes.size();
        }
        answer.name = name;
        record = std::move(answer);
        return ZORResult_19_0();
    });
}

// Replaces the whole content; an empty sequence leaves a blob of no bytes.
ZORResult_19_0 Record::setData(const ZORSequence<ZORUInt8>& bytes) {
    return write("setData", [&] {
        std::lock_guard lock(m_data);
        Extras& x = extras();
        if (!x.blobRecord.fileName.isEmpty()) return noData();
        x.bytes.assign(bytes.begin(), bytes.end());
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::appendData(const ZORSequence<ZORUInt8>& bytes, ZORUInt64& offset) {
    return write("appendData", [&] {
        std::lock_guard lock(m_data);
        Extras& x = extras();
        if (!x.blobRecord.fileName.isEmpty()) return noData();
        // The size before the append is where the new bytes begin: 3 bytes added to 5 answer
        // offset 5 and fill 5 to 7. Read under the same lock as the insert, so appends from
        // several threads get separate ranges.
        offset = x.bytes.size();
        x.bytes.insert(x.bytes.end(), bytes.begin(), bytes.end());
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::readData(ZORUInt64 offset, ZORUInt64 length, ZORSequence<ZORUInt8>& bytes) {
    return run("readData", [&] {
        ZORSequence<ZORUInt8> out;
        {
            std::lock_guard lock(m_data);
            const Extras& x = extrasOrNone();
            if (!x.blobRecord.fileName.isEmpty()) return noData();
            // With 8 bytes, offset 8 and length 0 is a valid empty read, while offset 6 and length
            // 3 is refused, as only 2 remain. The offset is tested first; otherwise size - offset
            // could itself wrap.
            const ZORUInt64 size = x.bytes.size();
            // Tested without forming offset + length, which could wrap around.
            if (offset > size || length > size - offset)
                return failure(CAE::kOutOfRange, "bytes " + std::to_string(offset) + " to " +
                                                     std::to_string(offset) + "+" +
                                                     std::to_string(length) + " lie beyond the " +
                                                     std::to_string(size) + " bytes of the blob");
            // The range is read whole or not at all: a read past the end is refused, not
            // shortened, and leaves the caller's sequence as it was.
            out.resize(length);
            for (ZORUInt64 i = 0; i < length; ++i) out.set(i, x.bytes[offset + i]);
        }
        bytes = std::move(out);
        return ZORResult_19_0();
    });
}

}  // namespace ZOR::Pfw
