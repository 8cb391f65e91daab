#include "core/KAMObjectManager.h"

#include <ZOR/KAM/IKAMCoreAccessorInterface.h>
#include <ZOR/KAM/IKAMNameManagerInterface.h>

#include "binding/ExceptionRegistration.h"
#include "core/Errors.h"
#include "core/Hex.h"
#include "core/Narrow.h"
#include "core/Trace.h"

namespace ZOR::KAM {
namespace {

using PersistenceFW::CAEData::DPOCreateRecord;
using PersistenceFW::CAEData::DPOQueryRecord;
using PersistenceFW::CAEData::IContainerInterface;
using PersistenceFW::CAEData::IDynamicPersistentObjectInterface;
using PersistenceFW::CAEData::IPersistentObjectInterface;

constexpr const char16_t* kOnDPOPrefix = u"OnDPO:";
constexpr const char16_t* kExcludePrefix = u"Exclude:";

// The result code of getFactory when nothing is registered for the UUID, and for the
// extension interface's own UUID.
constexpr ZORInt32 kNoFactory = 1;
constexpr ZORInt32 kExtensionItself = 2;

}  // namespace

KAMObjectManager::KAMObjectManager(ZORIQuorvelServiceAccess* owner,
                                   const ZORSmartPointer<IKAMObjectFactoryInterface>& objectFactory)
    : m_owner(owner), m_objectFactory(objectFactory) {
    if (!m_objectFactory)
        throwUserError(
            u"KAMObjectManager::KAMObjectManager(): Invalid Input! The reference to the object "
            u"factory is null");
    m_proxyCacheEnabled =
        ZORSmartPointer<IKAMCoreAccessorInterface>(m_objectFactory)->isProxyCacheEnabled();
    m_proxyCache = ZORSmartPointer<IKAMProxyCacheInterface>(m_objectFactory);
    m_traceLevel = m_objectFactory->getTraceLevel();
    m_extensionUUID = genUUID_19_0("ZOR.KAM.IKAMExtension");
}

KAMObjectManager::~KAMObjectManager() = default;

void KAMObjectManager::registerFactory(const ZORSmartPointer<IKAMExtensionFactoryInterface>&,
                                       const ZORUString&, const ZORSequence<ZORUUID>&) {}

void KAMObjectManager::unregisterFactory(const ZORSequence<ZORUUID>&) {
    throwUserError(u"An interface specified in the ZORUUID sequence not found.");
}

ZORResult_19_0 KAMObjectManager::getFactory(const ZORUUID& uuid,
                                            ZORSmartPointer<IKAMExtensionFactoryInterface>&,
                                            ZORSequence<ZORUUID>&, ZORUString&) {
    return ZORResult_19_0(uuid == m_extensionUUID ? kExtensionItself : kNoFactory);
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
    throwUserError(getTypeName() + u"::" + ZORUString::fromUTF8(operation) + u" - " + text, more);
}

PersistentRecord KAMObjectManager::toPersistentObject(const std::string& operation,
                                                      const ZORIService& reference) {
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

ZORUString KAMObjectManager::typeOrOwn(const ZORUString& type) {
    return type.isEmpty() ? getTypeName() : type;
}

void KAMObjectManager::traceRecord(const char* prefix, const DynamicRecord& record) {
    if (m_traceLevel == 0) return;
    ZORUString name;
    if (!record->getName(name).isOk()) return;
    ZORUInt64 oid = 0;
    if (!record->getOID(oid).isOk()) oid = 0;
    traceLine(prefix, name, " (OID=", hexDigits(oid), ")");
}

// Create ---------------------------------------------------------------------------------------

void KAMObjectManager::parseDPOOptions(const ZORUString& options, bool& exclusion,
                                       ZORSequence<ZORUString>& list) {
    exclusion = false;
    list.clear();
    ZORUString rest = options;
    if (rest.startsWith(kOnDPOPrefix)) {
        rest.remove(0, ZORUString(kOnDPOPrefix).length());
    } else if (rest.startsWith(kExcludePrefix)) {
        exclusion = true;
        rest.remove(0, ZORUString(kExcludePrefix).length());
    }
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
    if (list.empty()) return true;
    ZORUString parentType;
    checkResult(parent->getTypeName(parentType));
    bool listed = false;
    for (const ZORUString& entry : list) listed = listed || entry == parentType;
    // An exclusion list names the types that get the plain creation, any other list those
    // that get the extended one.
    return exclusion != listed;
}

ZORUString KAMObjectManager::nameForNew(const ZORUString& name, ZORUInt32 namingKey,
                                        const Container& parent) {
    if (!name.isEmpty()) return name;
    if (!ZORSmartPointer<IKAMCoreAccessorInterface>(m_objectFactory)->isAutomaticNaming())
        return name;
    if (namingKey == 0) raise("createDPO", u"Object name cannot be empty");
    PersistentRecord model;
    checkResult(parent->getModel(model));
    const ZORSmartPointer<IKAMNameManagerInterface> names(m_objectFactory->getKAMObject(model));
    if (!names) raise("createDPO", u"The model has no name manager to name the object.");
    return names->generateName(namingKey, ZORUString());
}

void KAMObjectManager::postCreateDPO(
    const ZORUString& className, const PersistentRecord& record,
    const ZORSmartPointer<IKAMObjectFactoryInterface>& objectFactory) {
    bool inWorkingSet = false;
    checkResult(record->isWorkingSetObject(inWorkingSet));
    if (inWorkingSet &&
        ZORSmartPointer<IKAMCoreAccessorInterface>(objectFactory)->onDPOCreated(className))
        checkResult(record->updateTimeStamp());
}

DynamicRecord KAMObjectManager::createDPO(const ZORUString& name, const ZORIService& parent,
                                          ZORUInt32 namingKey, bool useOptions,
                                          const ZORUString& options, const ZORUString& type) {
    const Container container = toContainer("createDPO", parent);
    const ZORUString objectName = nameForNew(name, namingKey, container);
    const ZORUString className = typeOrOwn(type);
    DPOCreateRecord create{objectName, className, className};
    create.type.findAndReplace(u"::", u".");
    const bool extended = useExtendedCreation(useOptions, options, container);
    if (m_traceLevel != 0) traceLine("KAM: Create DPO ", objectName, " of type ", create.type);

    DynamicRecord record;
    checkResult(extended ? container->createDynamicPersistentObjectEx(create, record)
                         : container->createDynamicPersistentObject(create, record));
    record->setFlag(0, true);  // a new record starts UPTODATE
    postCreateDPO(create.className, PersistentRecord(record), m_objectFactory);
    traceRecord("KAM: Create DPO ", record);
    return record;
}

// Open and wrap --------------------------------------------------------------------------------

DynamicRecord KAMObjectManager::openDPO(const ZORUString& name, const ZORIService& container,
                                        const ZORUString& type) {
    const Container where = toContainer("openDPO", container);
    DPOQueryRecord query;
    query.name = name;
    query.typeName = typeOrOwn(type);
    if (m_traceLevel != 0) traceLine("KAM: Lookup DPO in container ", name);

    ZORSequence<DynamicRecord> found;
    checkResult(where->findObjects(query, found));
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
    proxy.reset();
    if (!record) return {};
    traceRecord("KAM: Wrap DPO ", record);

    ZORIService attached;
    if (record->getKAMProxy(attached).isOk() && attached) {
        proxy.assign(attached);
        m_proxyCache->setState(1);
    } else if (m_proxyCacheEnabled) {
        ZORUUID guid;
        checkResult(record->getGUID(guid));
        proxy.assign(m_proxyCache->findProxy(guid));
        m_proxyCache->setState(proxy ? 2 : 0);
    }
    return record;
}

DynamicRecord KAMObjectManager::wrapDPO(const ZORIService& object,
                                        ZORSmartPointer<IKAMObjectInterface>& proxy,
                                        const ZORUString& type) {
    if (!object) {
        proxy.reset();
        return {};
    }
    const DynamicRecord record =
        findExistingProxy(toDynamicPersistentObject("wrapDPO", object), proxy);
    if (proxy) return record;

    const ZORUString expected = typeOrOwn(type);
    ZORUString actual;
    if (!record->getClassName(actual).isOk()) raise("wrapDPO", u"Unable to get class name ");
    if (actual != expected)
        raise("wrapDPO",
              u"Expected object of class " + expected + u", but have object of class " + actual);
    return record;
}

}  // namespace ZOR::KAM
