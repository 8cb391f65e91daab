#include "core/KAMObject.h"

#include <ZOR/KAM/IKAMCoreAccessorInterface.h>
#include <ZOR/KAM/IKAMProxyCacheInterface.h>
#include <ZOR/KAM/IKAMStatusInterface.h>
#include <ZOR/PersistenceFW/CAEData/IModelInterface.h>
#include <ZOR/PersistenceFW/CAEData/PlainInterfaces.h>
#include <ZOR/Services/TypeRegistry/ITypeRegistryInterface.h>
#include <ZOR/ZORDynAny.h>
#include <ZOR/ZORTypeCode.h>

#include <atomic>
#include <exception>

#include "binding/Marshalling.h"
#include "binding/TypeCodes.h"
#include "core/Errors.h"
#include "core/Narrow.h"
#include "core/ServiceIdentity.h"
#include "core/Trace.h"
// Last: the type registry's exception is registered after the common ones.
#include "binding/TypeRegistryExceptionRegistration.h"

namespace ZOR::KAM {
namespace {

using PersistenceFW::CAEData::IModelInterface;
using PersistenceFW::CAEData::IObjectAppendageInterface;
using PersistenceFW::CAEData::IPersistentObjectInterface;
using PersistenceFW::CAEData::IScopedLockInterface;

// The process-wide keep mark of the service events: set by the keep-mark message, cleared
// by every other query that reaches an object's hook, on whatever thread.
std::atomic<bool> g_keepMark{false};

// The answers of the framework to the release query that mean the object is still in use.
constexpr ZORUInt32 kInUseFirst = 1000001;
// Both ends count as in use: 1000001 and 1999999 refuse the release, 1000000 and 2000000 do not.
constexpr ZORUInt32 kInUseLast = 1999999;

// getFactory's answer for the extension interface itself.
constexpr ZORInt32 kExtensionUUIDAsked = 2;

// The appendage type a registered type name stands for, or null for none.
const char16_t* appendageTypeOf(const ZORUString& typeName) {
    if (typeName == u"Part::VirtualConnector") return u"Simulation.VirtualConnector";
    if (typeName == u"Part::DiscretizedCurve") return u"Simulation.ObjectAppendage";
    // Null makes appendageAggregate skip the search for an existing appendage and go straight to
    // creating an object.
    return nullptr;
}

// The flags that hold each state, and the name its trace line carries.
struct StateFlags {
    // There is no flag2 here because index 2 of the record holds the mark, which is independent of
    // the state.
    bool flag0, flag1, flag3;
    const char16_t* name;
};
// Indexed directly by the State value, so the rows must stay in the order of the State constants.
// A new state needs its row at the matching position, and getState must learn to read its flags.
constexpr StateFlags kStates[] = {
    {false, false, false, u"STALE"}, {true, false, false, u"UPTODATE"},
    {false, true, false, u"BROKEN"}, {true, true, false, u"QUEUED"},
    {true, true, true, u"WAITING"},
};
constexpr ZORUInt16 kStateFlag0 = 0;
constexpr ZORUInt16 kStateFlag1 = 1;
// Sits between the state flags but is not one of them: writing a state must leave it untouched.
constexpr ZORUInt16 kMarkFlag = 2;
constexpr ZORUInt16 kStateFlag3 = 3;

// The largest signed 32-bit value, 2,147,483,647.
constexpr ZORUInt64 kRevisionLimit = 0x7FFFFFFF;
// Read as revision 0 by getRevision. It lies above kRevisionLimit, so setRevision can never store
// it.
constexpr ZORUInt32 kUnsetRevision = 0xFFFFFFFF;

[[noreturn]] void throwNullInput(const char* what) {
    throwUserError(u"KAMObject::KAMObject(): Invalid Input! The reference to the " +
                   ZORUString::fromUTF8(what) + u" is null");
}

[[noreturn]] void throwWithoutRecord(const char* operation) {
    throwUserError(ZORUString::fromUTF8(operation) +
                   u"() was invoked on a KAM object that no longer holds its PFW object.");
}

// Looks only at the kind of the value, not at which interface it is; callers must still narrow
// what they take out.
bool holdsInterface(const ZORAny_19_0& value) {
    return ZORDynAny_19_0(value).kind() == tk_interface;
}

// Compares instance numbers instead of pointers, so two different pointers to one service still
// match. Both arguments must be non-empty, since each is dereferenced.
bool sameService(const ZORIService& a, const ZORIService& b) {
    return a.getService()->getInstanceID() == b.getService()->getInstanceID();
}

// A tie of this component without its implementation: still being made, or its making
// failed. A finished tie hands its implementation out; of the services that do not, the
// component's own are known by their name.
bool unfinishedTie(const ZORIService& object) {
    ZORIServiceInterface* const service = object.getService();
    void* implementation = nullptr;
    if (!service || service->getInterface(kRawImplementationId, &implementation) == 0) return false;
    return service->getServiceName().starts_with(QUORVEL_SERVICE_NAME_PREFIX);
}

// A flag that cannot be read counts as not set. getState therefore answers STALE, not an error,
// when none of its flags can be read.
bool readFlag(const PersistentRecord& record, ZORUInt16 index) {
    bool value = false;
    return record->getFlag(index, value).isOk() && value;
}

}  // namespace

ZORResult_19_0 lockLiveObject(IPersistentObjectInterface& record,
                              ZORSmartPointer<IScopedLockInterface>& held) {
    return record.lock(0, held);
}

// The checks must come before the body uses anything: the manager is dereferenced for the trace
// level, and construct works on the owner, manager and record.
KAMObject::KAMObject(ZORIQuorvelServiceAccess* owner,
                     const ZORSmartPointer<IKAMObjectManagerInterface>& manager,
                     const PersistentRecord& record, ZORInt32 mode, bool attachProxy)
    : m_owner(owner), m_manager(manager), m_record(record) {
    if (!m_owner) throwNullInput("owning tie");
    if (!m_manager) throwNullInput("object manager");
    if (!m_record) throwNullInput("PFW object");
    m_traceLevel = m_manager->getTraceLevel();
    construct(mode, attachProxy);
}

// Attaches first and reports the creation afterwards, so the record already knows its object when
// onProxyCreated and initializeNew run. Any exception on the way undoes the attachment and goes on
// to the caller.
void KAMObject::construct(ZORInt32 mode, bool attachProxy) {
    const char* const operation = "KAMObject::KAMObject";
    const auto core = coreView<IKAMCoreAccessorInterface>(operation);
    bool attached = false;
    try {
        if (attachProxy && core->isProxyAttachEnabled()) {
            ZORIService tie = m_owner->getZORIService();
            // Only over a record that no live object stands over: one object per record.
            ZORIService standing;
            // Besides attaching, this form hands back what stands over the record, which is how a
            // second object for the same record is noticed.
            checkResult(m_record->setKAMProxy(tie, standing));
            // Usually the answer is the tie itself, known without asking either for its number.
            if (standing && standing.getService() != tie.getService() &&
                !sameService(standing, tie))
                throw AttachedElsewhere(standing);
            // Set only after the check for another object. When AttachedElsewhere is thrown it is
            // still false, so the handler below does not detach the object that rightly stands
            // there.
            attached = true;
            // The record holds the tie weakly. The reference of `tie` is handed on rather than
            // released: the attach query makes the tie's framework part give it back.
            if (ZORIServiceInterface* service = tie.getService()) {
                // The raw pointer is taken before this call because the smart pointer no longer
                // owns its reference afterwards, yet the attach query still has to reach the
                // service.
                tie.forgetReference();
                void* unused = nullptr;
                service->getInterface(kAttachId, &unused);
            }
        }

        bool first = false;
        bool second = false;
        // The two options depend on the type name: the first asks for the onProxyCreated call, the
        // second for initialization of new records.
        checkResult(core->getTypeOptions(getTypeName(), first, second));
        if (first) m_record->onProxyCreated();
        // Initialization needs three things: the second option, mode 0, and a status interface
        // that agrees. With mode 1, for example, the status interface is not even asked for.
        if (second && mode == 0) {
            const auto status = coreView<IKAMStatusInterface>(operation);
            if (status->notifyObjectCreated()) checkResult(m_record->initializeNew());
        }
    } catch (...) {
        // No record may keep pointing at an object that is never made.
        if (attached) m_record->setKAMProxy(ZORIService());
        // Rethrows the original exception, so callers can still catch AttachedElsewhere by its
        // type.
        throw;
    }
}

// The record goes last because the detach needs it. If releaseRecord has already run, m_record is
// empty and no detach is tried.
KAMObject::~KAMObject() {
    m_changeEntries.reset();
    m_manager.reset();
    if (m_record) {
        // The tie has ended: the record lets go of it, but not of an object attached since.
        // A destructor raises nothing; a detach the framework refuses is dropped.
        try {
            ZORIService standing;
            m_record->setKAMProxy(ZORIService(), standing);
        } catch (...) {
        }
    }
    m_dynamicRecord.reset();
    m_record.reset();
}

void KAMObject::preURRefresh() {
    // Traced only above level 100, so the undo/redo hooks cost one comparison at lower levels.
    if (m_traceLevel > 100)
        traceLine("KAMObject::preURRefresh() was called before undo/redo on a ", getTypeName(),
                  " object");
}

void KAMObject::postURRefresh() {
    if (m_traceLevel > 100)
        traceLine("KAMObject::postURRefresh() was called after undo/redo on a ", getTypeName(),
                  " object");
}

ZORResult_19_0 KAMObject::submitRecord(const ZORSmartPointer<IRecordTargetInterface>& target,
                                       ZORInt64 value) {
    if (!target)
        throwUserError(
            u"KAMObject::submitRecord(): Invalid Input! The reference to the target is "
            u"null");
    // Filled in by the target and handed back as it is: a failure reported there reaches the
    // caller as a result and is not raised here.
    ZORResult_19_0 result;
    const ZORSequence<ZORSmartPointer<IKAMObjectInterface>> objects;
    target->acceptRecord(result, m_record, objects, value);
    return result;
}

// Called for kRelease while the record is still held, so work that needs the record belongs here.
// The kReleaseCheck path drops the record without calling it.
void KAMObject::beforeRelease() {}

const PersistentRecord& KAMObject::requireRecord(const char* operation) const {
    if (!m_record) throwWithoutRecord(operation);
    return m_record;
}

PersistentRecord KAMObject::modelRecord(const char* operation) const {
    PersistentRecord model;
    checkResult(requireRecord(operation)->getModel(model));
    refuseEmpty(model, operation, u"The PFW object has no model.");
    return model;
}

// Goes through the owner's tie, so other services are given the same service that is attached to
// the record as its proxy.
ZORSmartPointer<IKAMObjectInterface> KAMObject::self() const {
    return ZORSmartPointer<IKAMObjectInterface>(m_owner->getZORIService());
}

ZORSmartPointer<IKAMObjectFactoryInterface> KAMObject::objectFactory(const char* operation) const {
    ZORSmartPointer<IKAMObjectFactoryInterface> factory;
    if (m_manager) factory = m_manager->getObjectFactory();
    refuseEmpty(factory, operation, u"The object manager has no object factory.");
    return factory;
}

ZORIService KAMObject::objectOver(const ZORIService& record) const {
    if (!record || !m_manager) return {};
    const auto factory = m_manager->getObjectFactory();
    return factory ? finishedObject(*factory.get(), record) : ZORIService();
}

ZORIService KAMObject::finishedObject(IKAMObjectFactoryInterface& factory,
                                      const ZORIService& record) {
    ZORIService object = factory.getKAMObject(record);
    if (!unfinishedTie(object)) [[likely]]
        return object;
    const auto persistent = narrowQuietly<IPersistentObjectInterface>(record);
    ZORSmartPointer<IScopedLockInterface> held;
    if (!persistent || !lockLiveObject(*persistent.get(), held).isOk()) return {};
    object = factory.getKAMObject(record);
    held.reset();
    return unfinishedTie(object) ? ZORIService() : object;
}

ZORSmartPointer<IKAMObjectInterface> KAMObject::toKAMObject(const PersistentRecord& record) {
    return narrowQuietly<IKAMObjectInterface>(objectOver(record));
}

// Trace lines and construction use this name; without a manager it is empty rather than an error.
ZORUString KAMObject::getTypeName() {
    return m_manager ? m_manager->getTypeName() : ZORUString();
}

ZORUString KAMObject::getInterfaceName() {
    return m_manager ? m_manager->getObjectInterfaceName() : ZORUString();
}

// Like getOID and getTimeStamp, answers a default value both without a record and when the read
// fails. Callers cannot tell these cases apart; getTypeID raises in both.
ZORUUID KAMObject::getGUID() {
    ZORUUID guid;
    if (!m_record || !m_record->getGUID(guid).isOk()) return {};
    return guid;
}

ZORUInt64 KAMObject::getOID() {
    ZORUInt64 oid = 0;
    if (!m_record || !m_record->getOID(oid).isOk()) return 0;
    return oid;
}

ZORUInt64 KAMObject::getTimeStamp() {
    ZORUInt64 stamp = 0;
    if (!m_record || !m_record->getTimeStamp(stamp).isOk()) return 0;
    return stamp;
}

ZORUInt32 KAMObject::getTypeID() {
    ZORUInt32 typeId = 0;
    checkResult(requireRecord("KAMObject::getTypeID")->getTypeID(typeId));
    return typeId;
}

// Empty for a record without a model, and when the factory has no object for it.
ZORSmartPointer<IKAMModelInterface> KAMObject::getModel() {
    PersistentRecord model;
    checkResult(requireRecord("KAMObject::getModel")->getModel(model));
    return ZORSmartPointer<IKAMModelInterface>(toKAMObject(model));
}

ZORUString KAMObject::getModelPath() {
    const ZORSmartPointer<IModelInterface> model(modelRecord("KAMObject::getModelPath"));
    ZORUString name, fileName, directory;
    checkResult(model->getModelDirectory(name, fileName, directory));
    // Gives one separator on every platform: D:\parts becomes D:/parts. The name and file name are
    // fetched only because the call delivers all three.
    directory.findAndReplace(u"\\", u"/");
    return directory;
}

// Without a record this does nothing, but a failed update of a held record is raised.
void KAMObject::updateTimeStamp() {
    if (m_record) checkResult(m_record->updateTimeStamp());
}

// False means either different or not comparable: a missing record, a null argument and a failed
// comparison all end here.
bool KAMObject::compare(const ZORSmartPointer<IKAMObjectInterface>& other) {
    if (!m_record || !other) return false;
    bool same = false;
    return m_record->compare(other->getPFWObject(), same).isOk() && same;
}

ZORInt32 KAMObject::compareGUIDs(const ZORUUID& a, const ZORUUID& b) {
    if (a == ZORUUID{} && b == ZORUUID{}) return m_owner->compareReferenceCount(0);
    return a < b ? -1 : (a == b ? 0 : 1);
}

// A cache hit is answered without touching the record, so it works even after the record was
// released. Only a miss, or a disabled cache, needs the record and searches by GUID. What that
// search finds is not added to the cache here.
ZORSmartPointer<IKAMObjectInterface> KAMObject::updateProxyCache(const ZORUUID& guid) {
    const char* const operation = "KAMObject::updateProxyCache";
    if (m_manager->isProxyCacheEnabled()) {
        const ZORIService cached = coreView<IKAMProxyCacheInterface>(operation)->findProxy(guid);
        if (cached) return ZORSmartPointer<IKAMObjectInterface>(cached);
    }
    PersistentRecord found;
    checkResult(requireRecord(operation)->findObjectByGUID(guid, found));
    return toKAMObject(found);
}

bool KAMObject::isWorkingSetObject() {
    if (!m_record)
        throwUserError(
            u"KAMObject::isWorkingSetObject() was invoked on an invalid KAM proxy! This KAM object "
            u"does not point to a valid PFW object and hence this method cannot determine the "
            u"nature of this object.");
    bool inWorkingSet = false;
    checkResult(m_record->isWorkingSetObject(inWorkingSet));
    return inWorkingSet;
}

// Accepts any action without doing anything: the results are left untouched and a default result
// is returned.
ZORResult_19_0 KAMObject::performAction(const std::string& /*action*/,
                                        const ZORSequence<ZORAny_19_0>& /*arguments*/,
                                        ZORSequence<ZORAny_19_0>& /*results*/,
                                        ZORInt32 /*options*/) {
    return {};
}

// Tags --------------------------------------------------------------------------------------

// A stored record becomes its object of the object model (empty when it has none); other
// values are answered unchanged. Raises nothing of its own.
ZORAny_19_0 KAMObject::tagForClients(const ZORAny_19_0& stored) const {
    if (!holdsInterface(stored)) return stored;
    PersistentRecord record;
    stored >>= record;
    return ZORDynAny_19_0::fromInterface(getInterfaceTC<IKAMObjectInterface>(),
                                         narrowQuietly<IKAMObjectInterface>(objectOver(record)));
}

ZORAny_19_0 KAMObject::getTag(const ZORUString& tag) {
    refuseBogus(tag, u"KAMObject::getTag", u"tag");
    ZORAny_19_0 value;
    checkResult(requireRecord("KAMObject::getTag")->getTag(tag, value));
    return tagForClients(value);
}

void KAMObject::getTags(ZORSequence<ZORUString>& names, ZORSequence<ZORAny_19_0>& values) {
    ZORSequence<ZORAny_19_0> stored;
    checkResult(requireRecord("KAMObject::getTags")->getTags(names, stored));
    // Appends in stored order and does not clear the sequence first. Callers should pass values
    // empty, so that entry i belongs to name i.
    for (const ZORAny_19_0& value : stored) values.append(tagForClients(value));
}

ZORAny_19_0 KAMObject::withRecordReference(const ZORAny_19_0& value, const char* operation) {
    if (value.isEmpty()) return {};
    if (!holdsInterface(value)) return value;
    const ZORIService service = ZORDynAny_19_0(value).getInterface();
    PersistentRecord target = narrowQuietly<IPersistentObjectInterface>(service);
    if (!target) {
        if (const auto kamObject = narrowQuietly<IKAMObjectInterface>(service)) {
            target = kamObject->getPersistentObject();
            // Stored as the empty reference, the object the caller named would be lost.
            if (!target) throwWithoutRecord(operation);
        }
    }
    if (!target)
        throwUserError(u"Unsupported interface type of ", typeNameOf(value.getType()),
                       u"in setAttribute", {}, {});
    return ZORDynAny_19_0::fromInterface(requireTypeCode<IPersistentObjectInterface>(operation),
                                         target);
}

void KAMObject::setTag(const ZORUString& tag, const ZORAny_19_0& value) {
    refuseBogus(tag, u"KAMObject::setTag", u"tag");
    const char* const operation = "KAMObject::setTag";
    const PersistentRecord& record = requireRecord(operation);
    checkResult(record->setTag(tag, withRecordReference(value, operation), false));
}

void KAMObject::removeTag(const ZORUString& tag) {
    refuseBogus(tag, u"KAMObject::removeTag", u"tag");
    checkResult(requireRecord("KAMObject::removeTag")->removeTag(tag));
}

// State, mark and revision ------------------------------------------------------------------

ZORInt32 KAMObject::getState() {
    const PersistentRecord& record = requireRecord("KAMObject::getState");
    const bool flag0 = readFlag(record, kStateFlag0);
    const bool flag1 = readFlag(record, kStateFlag1);
    const bool flag3 = readFlag(record, kStateFlag3);
    // Flag 3 counts only when flags 0 and 1 are both set. Flags 1,1,0 give QUEUED and 1,1,1 give
    // WAITING, while 1,0,1 is still UPTODATE.
    if (flag0 && flag1) return flag3 ? State::WAITING : State::QUEUED;
    if (flag0) return State::UPTODATE;
    if (flag1) return State::BROKEN;
    return State::STALE;
}

// The state indexes kStates unchecked, so callers pass a named constant or a limited value, and
// they must have checked the record first. All three flags are written each time; otherwise flag 3
// left over from WAITING would turn a later QUEUED back into WAITING.
void KAMObject::writeState(ZORInt32 state) {
    const StateFlags& flags = kStates[state];
    m_record->setFlag(kStateFlag0, flags.flag0);
    m_record->setFlag(kStateFlag1, flags.flag1);
    m_record->setFlag(kStateFlag3, flags.flag3);
}

void KAMObject::internal_setState(ZORInt32 state) {
    const char* const operation = "KAMObject::internal_setState";
    requireRecord(operation);
    // Fetched before the write, so if this raises the stored state has not changed.
    const auto dependencyManager = coreView<IKAMDependencyManagerInterface>(operation);
    // Anything outside STALE to QUEUED becomes WAITING: both -1 and 7 do. This also keeps the
    // index into kStates within its rows.
    const ZORInt32 written =
        state >= State::STALE && state <= State::QUEUED ? state : State::WAITING;
    writeState(written);
    dependencyManager->trace(self(), u"    internal_setState() called. Setting state to " +
                                         ZORUString(kStates[written].name) + u" on ");
}

void KAMObject::setBrokenState() {
    const char* const operation = "KAMObject::setBrokenState";
    requireRecord(operation);
    const auto dependencyManager = coreView<IKAMDependencyManagerInterface>(operation);
    const auto object = self();
    // The dependency manager may refuse. The state then stays as it was, and the caller gets
    // neither an error nor a trace line.
    if (!dependencyManager->canSetBroken(object)) return;
    writeState(State::BROKEN);
    dependencyManager->trace(object, u"setBrokenState() called. Setting state to BROKEN on ");
}

// Unlike setBrokenState, this does not ask the dependency manager for permission; the manager is
// used only for the trace line.
void KAMObject::setStaleState() {
    const char* const operation = "KAMObject::setStaleState";
    requireRecord(operation);
    writeState(State::STALE);
    coreView<IKAMDependencyManagerInterface>(operation)->trace(
        self(), u"setStaleState() called. Setting state to STALE on ");
}

void KAMObject::setMarked() {
    requireRecord("KAMObject::setMarked")->setFlag(kMarkFlag, true);
}

void KAMObject::clearMarked() {
    requireRecord("KAMObject::clearMarked")->setFlag(kMarkFlag, false);
}

// A missing record raises, but a mark that cannot be read is answered as not set.
bool KAMObject::isMarked() {
    return readFlag(requireRecord("KAMObject::isMarked"), kMarkFlag);
}

ZORUInt32 KAMObject::getRevision() {
    ZORUInt32 revision = 0;
    checkResult(requireRecord("KAMObject::getRevision")->getRevision(revision));
    // A record whose revision was never set looks the same to callers as one with revision 0.
    return revision == kUnsetRevision ? 0 : revision;
}

void KAMObject::setRevision(ZORUInt64 revision) {
    // Tested on the 64-bit value, before the cast: 4,294,967,296 would otherwise be cut to 0 and
    // stored without notice. 2,147,483,647 is accepted and 2,147,483,648 is refused.
    if (revision > kRevisionLimit)
        throwUserError(
            u"Cannot set a revision number bigger than 2,147,483,647. The system only holds a "
            u"signed 32bit integer for the revision number.");
    checkResult(
        requireRecord("KAMObject::setRevision")->setRevision(static_cast<ZORUInt32>(revision)));
}

// Aggregated extension objects --------------------------------------------------------------

ZORResult_19_0 KAMObject::aggregateFailure(ZORInt32 code, const std::string* parameter) {
    const ZORInt32 origin =
        coreView<IKAMCoreAccessorInterface>("KAMObject::createAggregate")->getResultOrigin();
    // The origin comes from the core accessor, so fetching that interface can itself raise;
    // guarded therefore covers only the call it is given, not this step.
    ZORResult_19_0 result(code, origin, code);
    if (parameter) result.addParam(*parameter);
    return result;
}

template <class Call>
ZORResult_19_0 KAMObject::guarded(bool resultsToo, Call&& call) {
    // Turns exceptions from the call into results. Described exceptions become kFactoryRaised with
    // their text as parameter, all others kOtherFailure.
    std::string text;
    try {
        try {
            call();
            return ZORResult_19_0(0);
        } catch (const ZORResult_19_0& raised) {
            // With resultsToo false, this rethrow leaves the inner try and lands in the outer
            // catch-all, so a raised result ends as kOtherFailure and its text is dropped.
            if (!resultsToo) throw;
            text = raised.toString(0, true);
        } catch (const ZORException_19& e) {
            text = e.what();
        } catch (const std::exception& e) {
            text = e.what();
        }
    } catch (...) {
        return ZORResult_19_0(AggregateResult::kOtherFailure);
    }
    return aggregateFailure(AggregateResult::kFactoryRaised, &text);
}

ZORResult_19_0 KAMObject::createAggregate(std::string interfaceName, std::string /*context*/,
                                          ZORIService& aggregate, ZORInt32& status,
                                          ZORSequence<std::string>& interfaceNames) {
    status = 0;
    const ZORUUID iid = genUUID_19_0(interfaceName);
    ZORSmartPointer<IKAMExtensionFactoryInterface> factory;
    ZORSequence<ZORUUID> uuids;
    ZORUString typeName;
    // Answers either a factory or a type name to build an appendage from, plus the interfaces the
    // aggregate will offer.
    const ZORResult_19_0 found = m_manager->getFactory(iid, factory, uuids, typeName);
    // Tested before the general failure check, so that asking for the extension interface itself
    // gets its own code and not kNoFactory.
    if (found.getCode() == kExtensionUUIDAsked)
        return aggregateFailure(AggregateResult::kExtensionItself);
    if (!found.isOk()) return aggregateFailure(AggregateResult::kNoFactory, &interfaceName);

    ZORIService made;
    if (factory) {
        ZORSmartPointer<IKAMExtensionInterface> extension;
        // Results raised by a factory are kept as text here, unlike in the appendage path, which
        // passes false.
        ZORResult_19_0 result = guarded(true, [&] { factory->createExtension(iid, extension); });
        if (!result.isOk()) return result;
        made = extension;
    } else {
        ZORResult_19_0 result = appendageAggregate(typeName, made);
        if (!result.isOk()) return result;
    }
    // The aggregate is the asked interface of what was made: an object that does not offer
    // it raises the cast failure.
    aggregate = narrowToInterface(made, iid, interfaceName);
    // A factory or an appendage that answers no object has failed, whatever it says.
    if (!aggregate) return ZORResult_19_0(AggregateResult::kOtherFailure);

    // Reports the offered interfaces by name. If one type is unknown the call fails although the
    // aggregate is already set and earlier names may be appended, so callers must go by the
    // result.
    for (const ZORUUID& uuid : uuids) {
        const ZORTypeCode_19_0 type = getCachedTypeCode_19_0(uuid, false);
        if (!type || !type->isValid()) return ZORResult_19_0(AggregateResult::kOtherFailure);
        interfaceNames.append(type->getName());
    }
    return ZORResult_19_0(0);
}

// Reuses an appendage the record already has, where the type name maps to one, and otherwise
// creates an object and adds it. Failed results from the record are returned unchanged.
ZORResult_19_0 KAMObject::appendageAggregate(const ZORUString& typeName, ZORIService& made) {
    const char* const operation = "KAMObject::createAggregate";
    const PersistentRecord& record = requireRecord(operation);
    if (const char16_t* appendageType = appendageTypeOf(typeName)) {
        const auto registry = coreView<IKAMCoreAccessorInterface>(operation)->getTypeRegistry();
        if (!registry) return ZORResult_19_0(AggregateResult::kOtherFailure);
        const ZORUInt32 typeId = registry->getTypeID(appendageType);
        bool found = false;
        if (ZORResult_19_0 r = record->hasAppendageOfType(typeId, found); !r.isOk()) return r;
        if (found) {
            PersistentRecord appendage;
            if (ZORResult_19_0 r = record->getAppendageOfType(typeId, appendage); !r.isOk())
                return r;
            made = toKAMObject(appendage);
            return ZORResult_19_0(0);
        }
    }

    ZORUString name;
    if (ZORResult_19_0 r = record->getName(name); !r.isOk()) return r;
    PersistentRecord parent;
    // The new object is created under the parent of this record, next to it, and only afterwards
    // linked to it as an appendage.
    if (ZORResult_19_0 r = record->getParent(parent); !r.isOk()) return r;
    ZORSmartPointer<IKAMObjectInterface> object;
    ZORResult_19_0 result = guarded(false, [&] {
        const ZORSmartPointer<IKAMObjectManagerInterface> manager(
            objectFactory(operation)->getObjectManager(typeName));
        // The name joins both parts: a record named Bracket and the type Part::DiscretizedCurve
        // give Bracket_Part::DiscretizedCurve. Without a manager the object stays empty and is
        // answered as a failure below.
        if (manager) object = manager->createObject(name + u"_" + typeName, parent);
    });
    if (!result.isOk()) return result;
    // A type nobody manages, or a manager that made nothing.
    if (!object) return ZORResult_19_0(AggregateResult::kOtherFailure);
    const ZORSmartPointer<IObjectAppendageInterface> appendage(object->getPFWObject());
    if (ZORResult_19_0 r = record->addAppendage(appendage); !r.isOk()) return r;
    // Set only once the appendage has been added, so a refused addition hands no object to
    // createAggregate.
    made = object;
    return ZORResult_19_0(0);
}

void KAMObject::reportAggregationError(const ZORResult_19_0& result) {
    // Any trace level other than 0 is enough here, unlike the undo/redo lines.
    if (m_traceLevel != 0) traceLine("Aggregation Error:", result.toString(0, true));
}

// Service events ------------------------------------------------------------------------------

void KAMObject::releaseRecord() {
    // From here on requireRecord raises, getGUID and its like answer defaults, and the destructor
    // has nothing left to detach.
    m_record.reset();
    m_dynamicRecord.reset();
}

// Answers 0 when the event was handled or the record released, and 1 when the object is still in
// use or the query is none of those known here.
ZORInt32 KAMObject::handleServiceEvent(const ZORUUID& iid) {
    // Read before anything changes it: the release check clears the mark below but must still
    // judge by the value it found.
    const bool kept = g_keepMark.load(std::memory_order_relaxed);
    if (iid == ServiceEvent::kKeepMark) {
        g_keepMark.store(true, std::memory_order_relaxed);
        return 0;
    }
    // Written only when set: queries on many threads at once then share the value unchanged.
    if (kept) g_keepMark.store(false, std::memory_order_relaxed);

    if (iid == ServiceEvent::kReleaseCheck) {
        // The keep mark allows one more reference. A count of 2 passes with the mark set but
        // answers 1 without it; a count of 3 is refused either way.
        const ZORInt32 threshold = kept ? 2 : 1;
        if (m_owner->compareReferenceCount(0) > threshold) return 1;
        ZORUInt32 answer = 0;
        {
            // Taken only after the count was compared, since this tie holds a reference of its
            // own. The inner block gives that reference back before the record is released.
            const ZORIService tie = m_owner->getZORIService();
            void* unused = nullptr;
            answer = static_cast<ZORUInt32>(
                tie.getService()->getInterface(ServiceEvent::kReleaseQuery, &unused));
        }
        if (answer >= kInUseFirst && answer <= kInUseLast) return 1;
        releaseRecord();
        return 0;
    }
    // Unconditional, unlike the check above: neither the reference count nor the framework is
    // asked.
    if (iid == ServiceEvent::kRelease) {
        beforeRelease();
        releaseRecord();
        return 0;
    }
    return 1;
}

}  // namespace ZOR::KAM
