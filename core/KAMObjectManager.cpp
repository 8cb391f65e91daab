#include "core/KAMObjectManager.h"

#include <ZOR/KAM/IKAMCoreAccessorInterface.h>
#include <ZOR/KAM/IKAMNameManagerInterface.h>
#include <ZOR/PersistenceFW/CAEData/PlainInterfaces.h>

#include <algorithm>

#include "binding/ExceptionRegistration.h"
#include "core/Errors.h"
#include "core/Hex.h"
#include "core/KAMObject.h"
#include "core/Narrow.h"
#include "core/Trace.h"

namespace ZOR::KAM {
namespace {

using PersistenceFW::CAEData::DPOCreateRecord;
using PersistenceFW::CAEData::DPOQueryRecord;
using PersistenceFW::CAEData::IContainerInterface;
using PersistenceFW::CAEData::IDynamicPersistentObjectInterface;
using PersistenceFW::CAEData::IPersistentObjectInterface;

// Options text with neither prefix is parsed as if it had this one: "OnDPO:A,B" and "A,B" both
// give the list A, B with exclusion false.
constexpr const char16_t* kOnDPOPrefix = u"OnDPO:";
constexpr const char16_t* kExcludePrefix = u"Exclude:";

// The result code of getFactory when nothing is registered for the UUID, and for the
// extension interface's own UUID.
constexpr ZORInt32 kNoFactory = 1;
constexpr ZORInt32 kExtensionItself = 2;

// The record type of a class name: every "::" read as ".", left to right, in one pass.
ZORUString recordTypeOf(const ZORUString& className) {
    const int32_t n = className.length();
    const char16_t* in = className.getBuffer();
    ZORUString type;
    // n code units are always enough, since each step writes one unit and reads one or two. "A::B"
    // reads 4 units and writes the 3 of "A.B".
    char16_t* out = type.getBuffer(n);
    int32_t length = 0;
    for (int32_t i = 0; i < n; ++i) {
        // The bound is tested before in[i + 1] is read, so a single colon at the end is copied as
        // it is. Three colons in a row become a dot and a colon, because the second colon is
        // already used up.
        const bool pair = in[i] == u':' && i + 1 < n && in[i + 1] == u':';
        out[length++] = pair ? u'.' : in[i];
        if (pair) ++i;
    }
    type.releaseBuffer(length);
    return type;
}

// An empty sequence sharing one block made once: a sequence made empty takes a block of its
// own from the kernel, and a search would take three (its two unused lists and the answer)
// only to give them back. A write to a shared block detaches first, so the shared one stays
// empty.
template <class T>
ZORSequence<T> emptySequence() {
    static const ZORSequence<T> empty;
    return empty;
}

}  // namespace

KAMObjectManager::KAMObjectManager(ZORIQuorvelServiceAccess* owner,
                                   const ZORSmartPointer<IKAMObjectFactoryInterface>& objectFactory)
    : m_owner(owner), m_objectFactory(objectFactory) {
    // This check comes before the factory is used: the accessor, the proxy cache and the starting
    // trace level are all taken from it.
    if (!m_objectFactory)
        throwUserError(
            u"KAMObjectManager::KAMObjectManager(): Invalid Input! The reference to the object "
            u"factory is null");
    m_coreAccessor = ZORSmartPointer<IKAMCoreAccessorInterface>(m_objectFactory);
    // Read once here; isProxyCacheEnabled and findExistingProxy answer from this copy for the
    // manager's whole life.
    m_proxyCacheEnabled = m_coreAccessor->isProxyCacheEnabled();
    m_proxyCache = ZORSmartPointer<IKAMProxyCacheInterface>(m_objectFactory);
    // Only the starting value comes from the factory. setTraceLevel changes this manager's copy
    // and does not pass the level on.
    m_traceLevel = m_objectFactory->getTraceLevel();
    m_extensionUUID = genUUID_19_0("ZOR.KAM.IKAMExtension");
}

KAMObjectManager::~KAMObjectManager() = default;

// The extension-factory registry --------------------------------------------------------------
//
// Nothing that may count or release a reference, allocate or raise runs under the lock except
// the copies getFactory hands out: new entries are made before it and merged whole, removed
// ones are let go after it (a factory's last release may call the registry again), and the
// refusals are raised once it is free.

std::vector<ZORUUID> KAMObjectManager::cleanedList(const ZORSequence<ZORUUID>& uuids) const {
    // Works on a copy, so the caller's sequence keeps its order and its entries. The extension
    // interface's own UUID is taken out because getFactory answers it with a code of its own and
    // never from the registry.
    std::vector<ZORUUID> list(uuids.begin(), uuids.end());
    if (const auto own = std::find(list.begin(), list.end(), m_extensionUUID); own != list.end())
        list.erase(own);
    // Sorting puts duplicates side by side for the check in registerFactory, and lets
    // unregisterFactory compare whole lists whatever order the caller gave them in.
    std::sort(list.begin(), list.end());
    return list;
}

void KAMObjectManager::registerFactory(
    const ZORSmartPointer<IKAMExtensionFactoryInterface>& factory, const ZORUString& name,
    const ZORSequence<ZORUUID>& uuids) {
    refuseBogus(name, u"KAMObjectManager::registerFactory", u"name");
    // The entries of one registration share this single list, so each UUID leads back to the full
    // set it was registered with, and copying a Registration does not copy the UUIDs.
    const auto list = std::make_shared<const std::vector<ZORUUID>>(cleanedList(uuids));
    // A UUID given twice in one call counts as a collision too: A, B, A sorts to A, A, B and is
    // refused before the registry is looked at.
    bool collides = std::adjacent_find(list->begin(), list->end()) != list->end();
    Registry entries;
    if (!collides) {
        for (const ZORUUID& uuid : *list) entries.emplace(uuid, Registration{factory, list, name});
        const ByteSpinGuard<> guard(m_registryLock);
        // All or nothing: if one UUID is already taken, none of the others is added, so a refused
        // call leaves the registry as it was.
        collides = std::any_of(entries.begin(), entries.end(),
                               [&](const auto& entry) { return m_registry.contains(entry.first); });
        if (!collides) m_registry.merge(entries);
    }
    if (collides)
        throwUserError(
            u"Cannot register Factory for this extension object. An interface that implements "
            u"the extension object has already been registered.");
}

void KAMObjectManager::unregisterFactory(const ZORSequence<ZORUUID>& uuids) {
    const std::vector<ZORUUID> list = cleanedList(uuids);
    Registry removed;
    const char16_t* refusal = nullptr;
    {
        const ByteSpinGuard<> guard(m_registryLock);
        // One UUID is enough to find the registration; the stored list then has to equal the whole
        // request. After registering A and B, a request for B, A succeeds, while one for A alone
        // is refused and removes nothing. An empty list has no front element, so it goes straight
        // to the not-found refusal.
        const auto found = list.empty() ? m_registry.end() : m_registry.find(list.front());
        if (found == m_registry.end())
            refusal = u"An interface specified in the ZORUUID sequence not found.";
        else if (*found->second.uuids != list)
            refusal = u"A Factory matching the given UUID sequence was not found.";
        else
            for (const ZORUUID& uuid : list) removed.insert(m_registry.extract(uuid));
    }
    if (refusal) throwUserError(refusal);
}

ZORResult_19_0 KAMObjectManager::getFactory(const ZORUUID& uuid,
                                            ZORSmartPointer<IKAMExtensionFactoryInterface>& factory,
                                            ZORSequence<ZORUUID>& uuids, ZORUString& name) {
    Registration found;
    {
        const ByteSpinGuard<> guard(m_registryLock);
        // On this return and the next, factory, uuids and name are left untouched, so the caller
        // must look at the result code before using them.
        if (uuid == m_extensionUUID) return ZORResult_19_0(kExtensionItself);
        const auto entry = m_registry.find(uuid);
        if (entry == m_registry.end()) return ZORResult_19_0(kNoFactory);
        found = entry->second;
    }
    // The caller's old factory, too, is let go outside the lock.
    factory = found.factory;
    // Hands out the full sorted list of the registration, not just the UUID asked for. The entries
    // are appended, so whatever uuids already held stays in front of them.
    for (const ZORUUID& registered : *found.uuids) uuids.append(registered);
    name = found.name;
    return ZORResult_19_0(0);
}

ZORSmartPointer<IKAMObjectFactoryInterface> KAMObjectManager::getObjectFactory() {
    return m_objectFactory;
}

ZORSmartPointer<IKAMObjectListFactoryInterface> KAMObjectManager::getObjectListFactory() {
    return ZORSmartPointer<IKAMObjectListFactoryInterface>(m_objectFactory);
}

void KAMObjectManager::setTraceLevel(ZORInt64 level) {
    m_traceLevel = level;
}

ZORInt64 KAMObjectManager::getTraceLevel() {
    return m_traceLevel;
}

bool KAMObjectManager::isProxyCacheEnabled() {
    return m_proxyCacheEnabled;
}

// Conversions ---------------------------------------------------------------------------------

void KAMObjectManager::raise(const std::string& operation, const ZORUString& text,
                             const ZORUString& more) {
    // Gives texts of the form "<type name>::<operation> - <text>", with more passed along
    // separately.
    throwUserError(getTypeName() + u"::" + ZORUString::fromUTF8(operation) + u" - " + text, more);
}

PersistentRecord KAMObjectManager::toPersistentObject(const std::string& operation,
                                                      const ZORIService& reference) {
    // Two ways to a record: the reference is a persistent object itself, or it is a KAM object
    // that hands over its record. If neither gives one, this raises, so the callers never see an
    // empty record.
    PersistentRecord record = narrowQuietly<IPersistentObjectInterface>(reference);
    if (!record) {
        if (const auto object = narrowQuietly<IKAMObjectInterface>(reference))
            record = object->getPFWObject();
    }
    if (!record)
        raise(operation,
              u"Interface provided must inherit from either IKAMObject or IPersistentObject.");
    return record;
}

// The persistent object seen as I; "Interface must inherit from <name>." when it is not one.
template <class I>
ZORSmartPointer<I> KAMObjectManager::persistentAs(const std::string& operation,
                                                  const ZORIService& reference,
                                                  const char16_t* name) {
    // A record that offers the view itself (the usual argument) is narrowed once.
    if (ZORSmartPointer<I> direct = narrowQuietly<I>(reference)) return direct;
    // Reached when the argument does not offer the view directly, for example when it is a KAM
    // object. The failures differ: a reference with no record behind it raises inside
    // toPersistentObject, and a record of the wrong kind raises on the next line.
    ZORSmartPointer<I> view = narrowQuietly<I>(toPersistentObject(operation, reference));
    if (!view) raise(operation, u"Interface must inherit from " + ZORUString(name) + u".");
    return view;
}

Container KAMObjectManager::toContainer(const std::string& operation,
                                        const ZORIService& reference) {
    return persistentAs<IContainerInterface>(operation, reference, u"IContainer");
}

DynamicRecord KAMObjectManager::toDynamicPersistentObject(const std::string& operation,
                                                          const ZORIService& reference) {
    return persistentAs<IDynamicPersistentObjectInterface>(operation, reference,
                                                           u"IDynamicPersistentObject");
}

// Returns a reference either to the argument or to the manager's stored name, so the type passed
// in must live as long as the result is used.
const ZORUString& KAMObjectManager::typeOrOwn(const ZORUString& type) {
    return type.isEmpty() ? ownTypeName() : type;
}

void KAMObjectManager::traceRecord(const char* prefix, const DynamicRecord& record) {
    if (m_traceLevel == 0) return;
    ZORUString name;
    // Tracing must not make the traced operation fail: without a name the line is dropped, and
    // without an OID it is written with 0.
    if (!record->getName(name).isOk()) return;
    ZORUInt64 oid = 0;
    if (!record->getOID(oid).isOk()) oid = 0;
    traceLine(prefix, name, " (OID=", hexDigits(oid), ")");
}

// Create ---------------------------------------------------------------------------------------

void KAMObjectManager::parseDPOOptions(const ZORUString& options, bool& exclusion,
                                       ZORSequence<ZORUString>& list) {
    // Both outputs are reset first, so nothing from an earlier call is mixed in.
    exclusion = false;
    list.clear();
    ZORUString rest = options;
    if (rest.startsWith(kOnDPOPrefix)) {
        rest.remove(0, ZORUString(kOnDPOPrefix).length());
    } else if (rest.startsWith(kExcludePrefix)) {
        exclusion = true;
        rest.remove(0, ZORUString(kExcludePrefix).length());
    }
    // Empty entries are skipped and blanks are not trimmed. "Exclude:A,,B" leaves "A,,B" here and
    // gives A and B. The loop also runs with start equal to the length, as after a trailing comma,
    // and then adds nothing.
    int32_t start = 0;
    while (start <= rest.length()) {
        int32_t comma = rest.indexOf(u',', start);
        if (comma < 0) comma = rest.length();
        if (comma > start) list.append(ZORUString(rest, start, comma - start));
        start = comma + 1;
    }
}

bool KAMObjectManager::useExtendedCreation(bool useOptions, const ZORUString& options,
                                           const Container& parent) {
    if (!useOptions) return false;
    bool exclusion = false;
    ZORSequence<ZORUString> list;
    if (!options.isEmpty()) parseDPOOptions(options, exclusion, list);
    // With options in use but no type listed, the extended creation applies whatever the parent's
    // type is, and the parent is not asked for it.
    if (list.empty()) return true;
    ZORUString parentType;
    checkResult(parent->getTypeName(parentType));
    // The list is matched against the type of the parent, not of the new record. For a parent of
    // type A, "OnDPO:A" gives the extended creation and "Exclude:A" the plain one; for a parent of
    // type B it is the other way round.
    bool listed = false;
    for (const ZORUString& entry : list) listed = listed || entry == parentType;
    // An exclusion list names the types that get the plain creation, any other list those
    // that get the extended one.
    return exclusion != listed;
}

ZORUString KAMObjectManager::nameForNew(const ZORUString& name, ZORUInt32 namingKey,
                                        const Container& parent) {
    // A given name always wins. With automatic naming off, the empty name is handed back
    // unchanged; with it on, a naming key of 0 is refused because a name is generated from the
    // key.
    if (!name.isEmpty()) return name;
    if (!m_coreAccessor->isAutomaticNaming()) return name;
    if (namingKey == 0) raise("createDPO", u"Object name cannot be empty");
    PersistentRecord model;
    checkResult(parent->getModel(model));
    // The name manager is reached through the KAM object of the parent's model, so generating a
    // name needs a parent that can answer its model.
    const ZORSmartPointer<IKAMNameManagerInterface> names(m_objectFactory->getKAMObject(model));
    if (!names) raise("createDPO", u"The model has no name manager to name the object.");
    return names->generateName(namingKey, ZORUString());
}

void KAMObjectManager::postCreateDPO(
    const ZORUString& className, IPersistentObjectInterface& record,
    const ZORSmartPointer<IKAMObjectFactoryInterface>& objectFactory) {
    bool inWorkingSet = false;
    checkResult(record.isWorkingSetObject(inWorkingSet));
    // The accessor already held is reused when the factory is the manager's own; another factory
    // is asked for its own accessor. onDPOCreated runs only for a record in the working set, and
    // the time stamp is updated only when it answers true.
    const bool own = objectFactory.get() == m_objectFactory.get();
    if (inWorkingSet &&
        (own ? m_coreAccessor : ZORSmartPointer<IKAMCoreAccessorInterface>(objectFactory))
            ->onDPOCreated(className))
        checkResult(record.updateTimeStamp());
}

void KAMObjectManager::makeOwnNames() {
    // Both names are made together on first use, exactly once even when several threads ask at the
    // same time. They do not change afterwards, which is why ownTypeName and ownRecordType can
    // hand out references.
    std::call_once(m_ownNamesMade, [this] {
        m_ownTypeName = getTypeName();
        m_ownRecordType = recordTypeOf(m_ownTypeName);
    });
}

const ZORUString& KAMObjectManager::ownTypeName() {
    makeOwnNames();
    return m_ownTypeName;
}

const ZORUString& KAMObjectManager::ownRecordType() {
    makeOwnNames();
    return m_ownRecordType;
}

DynamicRecord KAMObjectManager::createDPO(const ZORUString& name, const ZORIService& parent,
                                          ZORUInt32 namingKey, bool useOptions,
                                          const ZORUString& options, const ZORUString& type) {
    // A bogus name would read as empty and be replaced by a generated one.
    if (name.isBogus()) raise("createDPO", u"Object name is not a valid text");
    const Container container = toContainer("createDPO", parent);
    const ZORUString& className = typeOrOwn(type);
    // The request's texts are made in place, each copied once.
    const DPOCreateRecord create{name.isEmpty() ? nameForNew(name, namingKey, container) : name,
                                 type.isEmpty() ? ownRecordType() : recordTypeOf(className),
                                 className};
    const bool extended = useExtendedCreation(useOptions, options, container);
    if (m_traceLevel != 0) traceLine("KAM: Create DPO ", create.name, " of type ", create.type);

    DynamicRecord record;
    checkResult(extended ? container->createDynamicPersistentObjectEx(create, record)
                         : container->createDynamicPersistentObject(create, record));
    refuseEmpty(record, "KAMObjectManager::createDPO",
                u"The persistence framework made no record.");
    record->setFlag(0, true);  // a new record starts UPTODATE
    postCreateDPO(create.className, *record.get(), m_objectFactory);
    traceRecord("KAM: Create DPO ", record);
    return record;
}

// Open and wrap --------------------------------------------------------------------------------

DynamicRecord KAMObjectManager::openDPO(const ZORUString& name, const ZORIService& container,
                                        const ZORUString& type) {
    if (name.isBogus()) raise("openDPO", u"Object name is not a valid text");
    const Container where = toContainer("openDPO", container);
    // The query carries the class name with its "::", not the dotted record type that createDPO
    // also sends.
    const DPOQueryRecord query{name, typeOrOwn(type), emptySequence<ZORUString>(),
                               emptySequence<ZORAny_19_0>()};
    if (m_traceLevel != 0) traceLine("KAM: Lookup DPO in container ", name);

    ZORSequence<DynamicRecord> found = emptySequence<DynamicRecord>();
    checkResult(where->findObjects(query, found));
    // Exactly one match is accepted: none and several each raise, so a record is never picked
    // arbitrarily from several of the same name.
    if (found.empty()) raise("openDPO", u"Persistent object was not found with the name of ", name);
    if (found.length() > 1)
        raise("openDPO",
              u"More than one persistent object found with the type: " + getTypeName() +
                  u" and name:",
              name);
    DynamicRecord record = found.at(0);
    traceRecord("KAM: Open DPO ", record);
    return record;
}

DynamicRecord KAMObjectManager::findExistingProxy(const DynamicRecord& record,
                                                  ZORSmartPointer<IKAMObjectInterface>& proxy) {
    // Cleared first, so an empty proxy after the call reliably means that no live object was
    // found.
    proxy.reset();
    if (!record) return {};
    traceRecord("KAM: Wrap DPO ", record);

    ZORIService attached;
    // The object attached to the record goes before the cache. A failing getKAMProxy is treated
    // like a record with nothing attached, whereas a failing getGUID further down raises.
    if (record->getKAMProxy(attached).isOk() && attached) {
        proxy.assign(attached);
        m_proxyCache->setState(1);
    } else if (m_proxyCacheEnabled) {
        ZORUUID guid;
        checkResult(record->getGUID(guid));
        proxy.assign(m_proxyCache->findProxy(guid));
        // The state tells how the search ended: 1 for an object attached to the record, 2 for one
        // found in the cache by GUID, 0 for neither. With the cache disabled and nothing attached,
        // the state is not set.
        m_proxyCache->setState(proxy ? 2 : 0);
    }
    return record;
}

DynamicRecord KAMObjectManager::wrapDPO(const ZORIService& object,
                                        ZORSmartPointer<IKAMObjectInterface>& proxy,
                                        const ZORUString& type) {
    // An empty reference is not an error here: the caller gets an empty record and an empty proxy.
    if (!object) {
        proxy.reset();
        return {};
    }
    return wrapRecord(toDynamicPersistentObject("wrapDPO", object), proxy, type);
}

DynamicRecord KAMObjectManager::wrapRecord(const DynamicRecord& dynamicRecord,
                                           ZORSmartPointer<IKAMObjectInterface>& proxy,
                                           const ZORUString& type) {
    const DynamicRecord record = findExistingProxy(dynamicRecord, proxy);
    // A live object ends the search before the class check, so the class name is compared only for
    // records that have no object yet.
    if (proxy) return record;

    const ZORUString& expected = typeOrOwn(type);
    ZORUString actual;
    if (!record->getClassName(actual).isOk()) raise("wrapDPO", u"Unable to get class name ");
    // The names must be equal as text. A record of class "A::C" is refused where "A::B" is
    // expected, even if the two classes are related.
    if (actual != expected)
        raise("wrapDPO",
              u"Expected object of class " + expected + u", but have object of class " + actual);
    return record;
}

// Finding or making the live object ---------------------------------------------------------

namespace {

using PersistenceFW::CAEData::IScopedLockInterface;

// The record's live-object lock, held while the answer lives.
ZORSmartPointer<IScopedLockInterface> lockOf(const DynamicRecord& record) {
    ZORSmartPointer<IScopedLockInterface> held;
    checkResult(lockLiveObject(*record.get(), held));
    return held;
}

}  // namespace

// The callers hold the record's lock around this call. What it returns may be an object made by
// someone else, so a caller must not assume that make's object is the one in use.
ZORIService KAMObjectManager::newObject(const DynamicRecord& record, ZORInt32 mode,
                                        const TieMaker& make) {
    ZORIService object;
    try {
        object = make(record, mode);
    } catch (const AttachedElsewhere& lost) {
        // Another object stood over the record first (one made outside this lock); the one
        // made here has ended without being handed out.
        return lost.attached;
    }
    // Reached only for the object made here; one that was attached elsewhere is returned above
    // without being added.
    m_proxyCache->addProxy(object);
    return object;
}

ZORIService KAMObjectManager::createObjectWith(const ZORUString& name, const ZORIService& parent,
                                               ZORUInt32 namingKey, const TieMaker& make) {
    const DynamicRecord record = createDPO(name, parent, namingKey, false, {}, {});
    // The lock lives until the function returns, so it covers both the making of the object and
    // its entry in the proxy cache.
    const auto held = lockOf(record);
    return newObject(record, Mode::Create, make);
}

ZORSmartPointer<IKAMObjectInterface> KAMObjectManager::openObjectWith(const ZORUString& name,
                                                                      const ZORIService& container,
                                                                      const TieMaker& make) {
    const DynamicRecord found = openDPO(name, container, {});
    // Taken before the search for a live object, so that searching and making happen under one
    // lock. Locking only after the search would let another caller make an object in between.
    const auto held = lockOf(found);
    ZORSmartPointer<IKAMObjectInterface> live;
    const DynamicRecord record = findExistingProxy(found, live);
    if (live) return live;
    return ZORSmartPointer<IKAMObjectInterface>(newObject(record, Mode::Open, make));
}

ZORSmartPointer<IKAMObjectInterface> KAMObjectManager::wrapObjectWith(const ZORIService& object,
                                                                      const TieMaker& make) {
    // No record, nothing to stand over: an object made here could not work.
    if (!object) return {};
    const DynamicRecord converted = toDynamicPersistentObject("wrapDPO", object);
    const auto held = lockOf(converted);
    ZORSmartPointer<IKAMObjectInterface> live;
    // The empty type means the manager's own: a record of another class that has no live object
    // yet raises here, before anything is made.
    const DynamicRecord record = wrapRecord(converted, live, {});
    if (live) return live;
    return ZORSmartPointer<IKAMObjectInterface>(newObject(record, Mode::Wrap, make));
}

}  // namespace ZOR::KAM
