/*
 * Answers the object model's core operations from one counted object: finding and making objects
 * for records, a weak proxy cache, a dependency graph with a change number, and type, file and
 * path questions. An operation first reports its name to the host's hook, which can make it fail
 * before any state is touched. Separate mutexes guard the host's callbacks, the cache, the making
 * of stores, the dependency data and the path log. Callbacks are copied out under their lock and
 * run after it is released, so they may call back into the service.
 */
#include "KAMCore.h"

#include <ZOR/KAM/IKAMCoreObjectInterface.h>
#include <ZOR/KAM/IKAMObjectInterface.h>
#include <ZOR/PersistenceFW/CAEData/IDynamicPersistentObjectInterface.h>

#include <deque>
#include <string>

#include "ExtensionDataStore.h"
#include "HostHooks.h"
#include "ModelObject.h"
#include "Raise.h"
#include "SystemPaths.h"
#include "ViewList.h"
#include "persistence/PfwHost.h"

namespace ZOR::Host {

using namespace ZOR::KAM;
using PersistenceFW::CAEData::IDynamicPersistentObjectInterface;
using PersistenceFW::CAEData::IPersistentObjectInterface;
using Services::TypeRegistry::ITypeRegistryInterface;
using Util::SystemUtils::ZORIFileUtilsInterface;
using Util::SystemUtils::ZORIPathUtilsInterface;

namespace {

// Each view the core answers, in one list.
using CoreViews =
    ViewList<IKAMObjectFactoryInterface, IKAMProxyCacheInterface, IKAMCoreAccessorInterface,
             IKAMDependencyManagerInterface, IKAMStatusInterface, IKAMUtilityInterface,
             IKAMObjectListFactoryInterface, ITypeRegistryInterface, ZORIFileUtilsInterface,
             ZORIPathUtilsInterface>;

// The host's own query id for the implementation behind the service (never a view).
constexpr ZORUUID kImplementationId{0x5a4f524b414d436fULL, 0x7265496d706c0001ULL};

ZORUString text(const std::string& s) {
    return ZORUString::fromUTF8(s);
}

std::string hex(const ZORUUID& id) {
    return id.toString();
}

// The view of a service that the caller's reference keeps alive, counting nothing more.
template <class I>
I* bareView(const ZORIService& service) {
    void* view = nullptr;
    ZORIServiceInterface* const s = service.getService();
    // An empty service and a refused id both give null, so callers can test the pointer alone.
    if (!s || s->getInterface(InterfaceIdentity<I>::uuid, &view) != 0) return nullptr;
    return static_cast<I*>(view);
}

// Unlike bareView this holds a counted reference, so the view stays valid by itself. A service
// without the view gives an empty pointer instead of a raise.
template <class I>
ZORSmartPointer<I> quietly(const ZORIService& service) {
    ZORSmartPointer<I> view;
    view.narrow(service.getService(), false);
    return view;
}

// Null stands for an object without an entry and gives an empty sequence. The result is a copy, so
// it stays usable after the caller drops the dependency lock.
ZORSequence<ZORUUID> toSequence(const std::set<ZORUUID>* ids) {
    ZORSequence<ZORUUID> out;
    if (ids)
        for (const ZORUUID& id : *ids) out.append(id);
    return out;
}

}  // namespace

// --- life ---

KAMCoreService::KAMCoreService(CoreSettings settings, const ZORIService& model)
    : ZORWeakCounted(static_cast<KAM::IKAMObjectFactoryInterface*>(this)),
      m_settings(std::move(settings)),
      m_model(model),
      m_instanceId(newInstanceId()),
      m_modelObject(std::make_unique<ModelObject>(self(), m_model)) {}

// Defined here because deleting the model object through its unique_ptr needs the complete type.
KAMCoreService::~KAMCoreService() = default;

ZORIService KAMCoreService::create(CoreSettings settings, const ZORIService& model) {
    return ZORIService((new KAMCoreService(std::move(settings), model))->self());
}

// Asks for the private implementation id, which getInterface answers with the plain this pointer;
// that is what makes the cast back from void* valid. The answer is not counted, so the caller has
// to keep the service.
KAMCoreService* KAMCoreService::from(const ZORIService& service) {
    void* out = nullptr;
    if (!service || service.getService()->getInterface(kImplementationId, &out) != 0)
        return nullptr;
    return static_cast<KAMCoreService*>(out);
}

void KAMCoreService::destroy() {
    delete this;
}

void KAMCoreService::addReference() {
    m_count.addReference();
}

// The last release does not delete the object here but hands it out for destruction; while
// references remain the answer is null. The cast picks the address of the ReleasedObject base
// before the type is lost in void*.
void KAMCoreService::releaseReference(void** released) {
    *released = m_count.releaseReference() ? static_cast<ReleasedObject*>(this) : nullptr;
}

ZORInt32 KAMCoreService::getInterface(const ZORUUID& iid, void** out) {
    if (iid == kImplementationId) {
        *out = this;
        return 0;
    }
    // With the switch off the dependency view is refused as if it were unknown, although the
    // object still implements it.
    if (!m_settings.dependencyManagerView &&
        iid == InterfaceIdentity<IKAMDependencyManagerInterface>::uuid)
        return 1;
    return CoreViews::find(this, iid, out) ? 0 : 1;
}

std::string KAMCoreService::getServiceName() {
    return kServiceName;
}
ZORInt64 KAMCoreService::getInstanceID() {
    return m_instanceId;
}

// Turns a failed answer of the hook into an exception. Operations that return a result themselves
// call reportCall directly and pass the failure on as their result.
void KAMCoreService::report(std::string_view operation) const {
    raiseIfFailed(reportCall(operation, m_instanceId));
}

// --- host side ---

void KAMCoreService::setGuidReader(GuidReader reader) {
    std::lock_guard lock(m_hostMutex);
    m_guidReader = std::move(reader);
    // The flag lets readObjectGuid skip the mutex while no reader is set. It is stored after the
    // reader, and an empty function resets it to false.
    m_hasGuidReader.store(static_cast<bool>(m_guidReader), std::memory_order_release);
}

void KAMCoreService::setManagerLookup(ManagerLookup lookup) {
    std::lock_guard lock(m_hostMutex);
    m_managerLookup = std::move(lookup);
}

void KAMCoreService::registerObjectMaker(const ZORUString& typeName, ObjectMaker maker) {
    std::lock_guard lock(m_hostMutex);
    // A second maker for the same type name replaces the first.
    m_makers[typeName] = std::move(maker);
}

std::size_t KAMCoreService::proxyCacheEntries() const {
    std::lock_guard lock(m_cacheMutex);
    return m_cache.size();
}

int KAMCoreService::proxyLookupOutcomes(ZORInt32 state) const {
    // States 0, 1 and 2 have slots of their own and any other value shares slot 3, so -1 and 7 are
    // counted together. setState has to use the same mapping.
    return m_outcomes[state >= 0 && state < 3 ? state : 3].load();
}

std::vector<TraceLine> KAMCoreService::traceLines() const {
    std::lock_guard lock(m_dependencyMutex);
    return m_traceLines;
}

std::vector<PathCall> KAMCoreService::pathCalls() const {
    std::lock_guard lock(m_pathMutex);
    return m_pathCalls;
}

void KAMCoreService::clearPathCalls() {
    std::lock_guard lock(m_pathMutex);
    m_pathCalls.clear();
}

void KAMCoreService::notePath(const char* operation, const ZORUString& path) {
    std::lock_guard lock(m_pathMutex);
    m_pathCalls.push_back({operation, path});
}

std::vector<Submission> KAMCoreService::submissions() const {
    std::lock_guard lock(m_dependencyMutex);
    return m_submissions;
}

std::vector<Query> KAMCoreService::queries() const {
    std::lock_guard lock(m_dependencyMutex);
    return m_queries;
}

int KAMCoreService::objectCreatedNotices() const {
    return load(m_createdNotices);
}

bool KAMCoreService::mode() const {
    return load(m_mode);
}

int KAMCoreService::notifications() const {
    return load(m_notifications);
}

// The record GUID of an object of the object model: through the host's reader, else as
// the object tells it (an object without a record tells the zero GUID), else through the
// record that an object of another component offers.
bool KAMCoreService::readObjectGuid(const ZORIService& object, ZORUUID& guid) {
    // The reader is copied so that it runs without the host lock; it may then call the host's
    // setters without blocking itself.
    GuidReader reader;
    if (m_hasGuidReader.load(std::memory_order_acquire)) {
        std::lock_guard lock(m_hostMutex);
        reader = m_guidReader;
    }
    // A reader that answers false does not end the search; the object's own answers are tried
    // next.
    if (reader && reader(object, guid)) return true;
    // An object with this view is decided here: a zero GUID means failure, and its record is not
    // asked as well.
    if (IKAMObjectInterface* kam = bareView<IKAMObjectInterface>(object)) {
        guid = kam->getGUID();
        return guid != ZORUUID{};
    }
    auto core = quietly<IKAMCoreObjectInterface>(object);
    if (!core) return false;
    ZORSmartPointer<IPersistentObjectInterface> record = core->getPFWObject();
    return record && record->getGUID(guid).isOk();
}

// --- IKAMObjectFactoryInterface ---

ZORIService KAMCoreService::getKAMObject(const ZORIService& record) {
    report("getKAMObject");
    if (!record) return {};
    // The model is recognised by instance id, since it can arrive through a different view and so
    // a different pointer. This comes first because its object belongs to the core and is not
    // looked up through the record or the cache.
    if (m_model && record.getService()->getInstanceID() == m_model.getService()->getInstanceID())
        return ZORIService(m_modelObject->self());
    // The object attached to the record wins over the cache, and finding it needs no GUID.
    const auto dynamic = quietly<IDynamicPersistentObjectInterface>(record);
    if (dynamic) {
        ZORIService proxy;
        if (dynamic->getKAMProxy(proxy).isOk() && proxy) return proxy;
    }
    auto persistent = quietly<IPersistentObjectInterface>(record);
    ZORUUID guid;
    // Without a GUID there is no key for the cache, so the search ends with an empty answer, not a
    // raise.
    if (!persistent || !persistent->getGUID(guid).isOk()) return {};
    if (ZORIService cached = cachedProxy(guid)) return cached;
    // Stores are never cached: one is made again over its record.
    if (dynamic && ExtensionDataStore::isStoreRecord(dynamic)) return storeOver(dynamic);
    return {};
}

// The store of a record that has none alive (a model loaded again): made afresh, one at a
// time, so that two threads asking at once get the same one.
ZORIService KAMCoreService::storeOver(
    const ZORSmartPointer<IDynamicPersistentObjectInterface>& record) {
    std::lock_guard lock(m_storeMutex);
    ZORIService proxy;
    // The question is repeated under the lock: a thread that waited finds the store the first one
    // attached and does not make a second.
    if (record->getKAMProxy(proxy).isOk() && proxy) return proxy;
    return ExtensionDataStore::over(record);
}

ZORIService KAMCoreService::createKAMObject(const ZORUString& typeName, const ZORUString& name,
                                            const ZORIService& container) {
    report("createKAMObject");
    ObjectMaker maker;
    {
        // The lock covers the lookup alone. The maker runs after it, so it can create further
        // objects or register makers itself.
        std::lock_guard lock(m_hostMutex);
        if (auto it = m_makers.find(typeName); it != m_makers.end()) maker = it->second;
    }
    // The core's own type, unless the host made it otherwise.
    if (!maker && typeName == ZORUString(ExtensionDataStore::kTypeName))
        return ExtensionDataStore::create(name, container);
    if (!maker) {
        std::string type;
        typeName.toUTF8String(type);
        raise("IKAMObjectFactoryInterface::createKAMObject - no object type " + type);
    }
    return maker(name, container);
}

ZORIService KAMCoreService::getObjectManager(const ZORUString& typeName) {
    report("getObjectManager");
    ManagerLookup lookup;
    {
        std::lock_guard lock(m_hostMutex);
        lookup = m_managerLookup;
    }
    return lookup ? lookup(typeName) : ZORIService();
}

ZORUString KAMCoreService::getTypeNameOf(const ZORIService& record) {
    report("getTypeNameOf");
    ZORUString name;
    // The class name is preferred. A record without one, or with an empty one, falls through to
    // its type name.
    if (auto dynamic = quietly<IDynamicPersistentObjectInterface>(record))
        if (dynamic->getClassName(name).isOk() && !name.isEmpty()) return name;
    // A failed read may have left text behind, so the name is emptied before it is reused.
    name.remove();
    // The record's type name is written with dots, so "A.B" is answered as "A::B" to match the
    // form of the class name.
    if (auto persistent = quietly<IPersistentObjectInterface>(record))
        if (persistent->getTypeName(name).isOk()) return name.findAndReplace(u".", u"::");
    return {};
}

ZORInt64 KAMCoreService::getTraceLevel() {
    report("getTraceLevel");
    return m_settings.traceLevel;
}

// --- IKAMProxyCacheInterface ---

void KAMCoreService::addProxy(const ZORIService& object) {
    report("addProxy");
    if (!object) raise("IKAMProxyCacheInterface::addProxy - the object is empty");
    ZORUUID guid;
    // An object that tells the zero GUID is refused here too; otherwise objects without a record
    // would share one cache entry.
    if (!readObjectGuid(object, guid))
        raise("IKAMProxyCacheInterface::addProxy - the object's record GUID cannot be read");
    m_cache.prefetch(Pfw::UuidHash{}(guid));  // on its way while the weak reference is made
    ZORWeakReference weak(object);
    // A cache that held the object counted would keep it alive for ever.
    if (weak.isEmpty())
        raise("IKAMProxyCacheInterface::addProxy - the object cannot be held weakly");
    std::lock_guard lock(m_cacheMutex);
    // An entry already held under this GUID is replaced, so the latest object added is the one
    // found.
    m_cache.assign(guid, std::move(weak));
    // Dead entries are swept when the table reaches the threshold, which then moves to twice what
    // is left but at least 64. With 100 entries left the next sweep comes at 200, with 20 left at
    // 64. Adding therefore stays cheap on average while dead entries cannot pile up without bound.
    if (m_cache.size() >= m_sweepAt) {
        m_cache.eraseIf([](const Pfw::GuidSlot& entry) { return entry.service.expired(); });
        m_sweepAt = std::max<std::size_t>(64, 2 * m_cache.size());
    }
}

ZORIService KAMCoreService::findProxy(const ZORUUID& guid) {
    report("findProxy");
    return cachedProxy(guid);
}

// The entry is resolved outside the lock: taking a reference runs the object's code.
ZORIService KAMCoreService::cachedProxy(const ZORUUID& guid) {
    ZORWeakReference weak;
    {
        std::lock_guard lock(m_cacheMutex);
        const Pfw::GuidSlot* entry = m_cache.find(guid);
        if (!entry) return {};
        // Copying the weak reference is enough to leave the lock; the table may change from here
        // on without harm to this call.
        weak = entry->service;
    }
    ZORIService object = weak.lock();
    if (!object) {
        std::lock_guard lock(m_cacheMutex);
        // The entry is looked up again because another thread may have cached a live object under
        // the GUID since. It is erased only if it is still expired.
        if (const Pfw::GuidSlot* entry = m_cache.find(guid); entry && entry->service.expired())
            m_cache.erase(guid);
    }
    return object;
}

void KAMCoreService::setState(ZORInt32 state) {
    report("setState");
    // The slots are atomic, so no lock is needed; a state outside 0 to 2 lands in slot 3.
    m_outcomes[state >= 0 && state < 3 ? state : 3].fetch_add(1);
}

// --- IKAMCoreAccessorInterface ---

bool KAMCoreService::isAutomaticNaming() {
    report("isAutomaticNaming");
    return m_settings.automaticNaming;
}

bool KAMCoreService::onDPOCreated(const ZORUString& className) {
    report("onDPOCreated");
    return m_settings.timeStampOnCreate.contains(className);
}

bool KAMCoreService::isProxyCacheEnabled() {
    report("isProxyCacheEnabled");
    return m_settings.proxyCache;
}

bool KAMCoreService::isProxyAttachEnabled() {
    report("isProxyAttachEnabled");
    return m_settings.proxyAttach;
}

ZORResult_19_0 KAMCoreService::getTypeOptions(const ZORUString& typeName, bool& first,
                                              bool& second) {
    // A failure of the hook is returned, not raised, and leaves both out values untouched.
    if (ZORResult_19_0 r = reportCall("getTypeOptions", m_instanceId); !r.isOk()) return r;
    auto it = m_settings.typeOptions.find(typeName);
    // A type without an entry of its own gets the default options, so an unknown name is not an
    // error.
    const TypeOptions& options =
        it == m_settings.typeOptions.end() ? m_settings.defaultTypeOptions : it->second;
    first = options.first;
    second = options.second;
    return {};
}

ZORSmartPointer<ITypeRegistryInterface> KAMCoreService::getTypeRegistry() {
    report("getTypeRegistry");
    // The core is its own type registry, and the answered view holds a counted reference to it.
    return ZORSmartPointer<ITypeRegistryInterface>(ZORIService(self()));
}

ZORSmartPointer<ZORIFileUtilsInterface> KAMCoreService::getSystemUtilities() {
    report("getSystemUtilities");
    return ZORSmartPointer<ZORIFileUtilsInterface>(ZORIService(self()));
}

ZORInt32 KAMCoreService::getResultOrigin() {
    report("getResultOrigin");
    return m_settings.resultOrigin;
}

// --- IKAMDependencyManagerInterface ---

void KAMCoreService::changed() {
    // Callers hold m_dependencyMutex, which is what keeps the number in step with the data it
    // describes.
    ++m_changeNumber;
}

void KAMCoreService::link(const ZORUUID& object, const ZORUUID& target) {
    // The edge is kept in both directions, and the second map is touched only when the first one
    // gained it. Linking the same pair twice therefore raises the change number once.
    if (m_dependencies[object].insert(target).second) {
        m_dependents[target].insert(object);
        changed();
    }
}

void KAMCoreService::unlink(const ZORUUID& object, const ZORUUID& target) {
    auto it = m_dependencies.find(object);
    // An edge that is not there leaves both maps and the change number as they were.
    if (it == m_dependencies.end() || it->second.erase(target) == 0) return;
    // Sets that become empty are dropped, so an object with an entry has at least one edge.
    if (it->second.empty()) m_dependencies.erase(it);
    // The reverse entry is not tested for absence, because link writes both directions under one
    // lock. Changing one map alone elsewhere would break this.
    auto back = m_dependents.find(target);
    back->second.erase(object);
    if (back->second.empty()) m_dependents.erase(back);
    changed();
}

void KAMCoreService::addDependency(const ZORUUID& object, const ZORUUID& target) {
    report("addDependency");
    std::lock_guard lock(m_dependencyMutex);
    link(object, target);
}

void KAMCoreService::addDependencies(const ZORUUID& object, const ZORSequence<ZORUUID>& targets) {
    report("addDependencies");
    std::lock_guard lock(m_dependencyMutex);
    // One lock spans the whole batch, so readers do not see half of it. The change number still
    // moves once per new edge: three targets of which one is already linked add 2.
    for (const ZORUUID& target : targets) link(object, target);
}

void KAMCoreService::removeDependency(const ZORUUID& object, const ZORUUID& target) {
    report("removeDependency");
    std::lock_guard lock(m_dependencyMutex);
    unlink(object, target);
}

void KAMCoreService::removeDependencies(const ZORUUID& object,
                                        const ZORSequence<ZORUUID>& targets) {
    report("removeDependencies");
    std::lock_guard lock(m_dependencyMutex);
    // Targets that were not linked are passed over, and each edge really removed counts as one
    // change.
    for (const ZORUUID& target : targets) unlink(object, target);
}

ZORSequence<ZORUUID> KAMCoreService::getDependencies(const ZORUUID& object) {
    report("getDependencies");
    std::lock_guard lock(m_dependencyMutex);
    auto it = m_dependencies.find(object);
    return toSequence(it == m_dependencies.end() ? nullptr : &it->second);
}

ZORSequence<ZORUUID> KAMCoreService::getDependents(const ZORUUID& object) {
    report("getDependents");
    std::lock_guard lock(m_dependencyMutex);
    auto it = m_dependents.find(object);
    return toSequence(it == m_dependents.end() ? nullptr : &it->second);
}

ZORUString KAMCoreService::getInfo() {
    report("getInfo");
    std::lock_guard lock(m_dependencyMutex);
    // Counting the forward map is enough, since the reverse map holds the same edges again.
    std::size_t edges = 0;
    for (const auto& [object, targets] : m_dependencies) edges += targets.size();
    return text("dependencies: " + std::to_string(edges) +
                ", change number: " + std::to_string(m_changeNumber) +
                ", submitted: " + std::to_string(m_submissions.size()));
}

ZORUString KAMCoreService::getInfoFor(ZORInt64 index) {
    report("getInfoFor");
    std::lock_guard lock(m_dependencyMutex);
    // Indexes run from 0 to getCounter() - 1; a negative or larger one gives empty text.
    if (index < 0 || static_cast<ZORUInt64>(index) >= m_submissions.size()) return {};
    const Submission& s = m_submissions[static_cast<std::size_t>(index)];
    return text("submitted " + hex(s.guid) + (s.first ? " first" : "") +
                (s.option ? " option" : ""));
}

ZORInt64 KAMCoreService::getCurrentChangeNumber() {
    report("getCurrentChangeNumber");
    std::lock_guard lock(m_dependencyMutex);
    return m_changeNumber;
}

ZORInt64 KAMCoreService::getCounter() {
    report("getCounter");
    std::lock_guard lock(m_dependencyMutex);
    return static_cast<ZORInt64>(m_submissions.size());
}

void KAMCoreService::submitDependents(const ZORUUID& object, bool recursive) {
    report("submitDependents");
    std::lock_guard lock(m_dependencyMutex);
    // Breadth first, each dependent once, however the graph joins up again (or loops).
    std::set<ZORUUID> seen{object};
    // If B and C depend on A, and D on both, a recursive call for A submits B, C and D, with D
    // once, and raises the change number by 3. Without recursion B and C are submitted.
    std::deque<ZORUUID> pending{object};
    while (!pending.empty()) {
        const ZORUUID current = pending.front();
        pending.pop_front();
        auto it = m_dependents.find(current);
        if (it == m_dependents.end()) continue;
        for (const ZORUUID& dependent : it->second) {
            // The starting object is in the set from the beginning, so a loop that leads back to
            // it does not submit it. The set lives for one call; a later call submits the same
            // dependents again.
            if (!seen.insert(dependent).second) continue;
            m_submissions.push_back({dependent, false, false});
            changed();
            // Without recursion nothing joins the queue, so the walk ends after the direct
            // dependents.
            if (recursive) pending.push_back(dependent);
        }
    }
}

void KAMCoreService::submit(const ZORUUID& object, bool first, bool option) {
    report("submit");
    std::lock_guard lock(m_dependencyMutex);
    // Repeated submissions of one object are kept as separate entries, in the order they came.
    m_submissions.push_back({object, first, option});
    changed();
}

void KAMCoreService::trace(const ZORIService& object, const ZORUString& line) {
    report("trace");
    ZORUUID guid;
    // The GUID is read before the lock is taken, since that runs the object's own code, which may
    // call back into the core. A failed read is recorded as the zero GUID, and the line is kept
    // either way.
    if (object && !readObjectGuid(object, guid)) guid = {};
    std::lock_guard lock(m_dependencyMutex);
    m_traceLines.push_back({guid, line});
}

bool KAMCoreService::canSetBroken(const ZORIService&) {
    report("canSetBroken");
    return m_settings.brokenAllowed;
}

void KAMCoreService::setOption(bool value) {
    report("setOption");
    store(m_option, value);
}

bool KAMCoreService::getOption() {
    report("getOption");
    return load(m_option);
}

ZORAny_19_0 KAMCoreService::query(const ZORAny_19_0& a1, const ZORAny_19_0& a2,
                                  const ZORAny_19_0& a3, const ZORAny_19_0& a4,
                                  const ZORAny_19_0& a5, const ZORAny_19_0& a6,
                                  const ZORAny_19_0& a7) {
    report("query");
    std::lock_guard lock(m_dependencyMutex);
    // The arguments are recorded in order but do not affect the answer, which comes from the
    // settings.
    m_queries.push_back({a1, a2, a3, a4, a5, a6, a7});
    return m_settings.queryAnswer;
}

void KAMCoreService::setMode(bool value) {
    report("setMode");
    store(m_mode, value);
}

void KAMCoreService::notify() {
    report("notify");
    std::lock_guard lock(m_dependencyMutex);
    ++m_notifications;
    // A notification counts as a change too, so the change number can move although no edge or
    // submission was added.
    changed();
}

// --- IKAMStatusInterface, IKAMUtilityInterface, ITypeRegistryInterface ---

bool KAMCoreService::notifyObjectCreated() {
    report("notifyObjectCreated");
    std::lock_guard lock(m_dependencyMutex);
    // Counted under the dependency lock, but the change number stays as it is, unlike in notify.
    ++m_createdNotices;
    return m_settings.initializeNewRecords;
}

ZORUString KAMCoreService::getDisplayName(ZORUInt32 typeId) {
    report("getDisplayName");
    const ZORUString name = Pfw::typeNameFor(typeId);
    // An id without a known name is shown as its number, so 42 gives "42".
    if (name.isEmpty()) return text(std::to_string(typeId));
    // Keeps what follows the last dot: "A.B" is shown as "B".
    return ZORUString(name, name.lastIndexOf(u'.') + 1);
}

ZORUInt32 KAMCoreService::getTypeID(const ZORUString& typeName) {
    report("getTypeID");
    return Pfw::typeIdFor(typeName);
}

// --- ZORIFileUtilsInterface, ZORIPathUtilsInterface ---

ZORResult_19_0 KAMCoreService::fileExists(const ZORUString& path, bool& exists) {
    // The hook comes before the log, so a call it refuses is not found in pathCalls, and the out
    // value stays untouched.
    if (ZORResult_19_0 r = reportCall("fileExists", m_instanceId); !r.isOk()) return r;
    notePath("fileExists", path);
    return Paths::fileExists(path, exists);
}

ZORResult_19_0 KAMCoreService::getFileSize(const ZORUString& path, ZORUInt64& size) {
    if (ZORResult_19_0 r = reportCall("getFileSize", m_instanceId); !r.isOk()) return r;
    notePath("getFileSize", path);
    return Paths::getFileSize(path, size);
}

bool KAMCoreService::isAbsolutePath(const ZORUString& path) {
    report("isAbsolutePath");
    // The path is logged as it arrived, before any conversion. Without a result to return, this
    // operation and the two below raise when the hook fails.
    notePath("isAbsolutePath", path);
    return Paths::isAbsolutePath(path);
}

ZORUString KAMCoreService::convertPath(const ZORUString& path) {
    report("convertPath");
    notePath("convertPath", path);
    return Paths::convertPath(path);
}

ZORUString KAMCoreService::normalizePath(const ZORUString& path) {
    report("normalizePath");
    notePath("normalizePath", path);
    return Paths::normalizePath(path);
}

}  // namespace ZOR::Host
