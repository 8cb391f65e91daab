// The object-model core service "ZOR.KAM.KAMCore" of the in-memory host: one service object
// that offers every view of the core (object factory, proxy cache, core accessor, dependency
// manager, status, utility, object-list factory, type registry, file and path utilities) by
// interface query, over one model.
//
// What the host fixes when it starts the core (CoreSettings) stays fixed for its life; the
// rest of this header is the host's and the tests' way to look inside.
//
// Every operation reports itself to the host's call hooks (HostHooks.h) under its own name.
// A failure the hooks inject is answered by the operations that answer results and raised
// (as the framework's user exception with the failure's text) by all others.
#pragma once

#include <ZOR/KAM/IKAMCoreAccessorInterface.h>
#include <ZOR/KAM/IKAMDependencyManagerInterface.h>
#include <ZOR/KAM/IKAMObjectFactoryInterface.h>
#include <ZOR/KAM/IKAMProxyCacheInterface.h>
#include <ZOR/KAM/IKAMStatusInterface.h>
#include <ZOR/KAM/IKAMUtilityInterface.h>
#include <ZOR/KAM/KAMPlainInterfaces.h>
#include <ZOR/PersistenceFW/CAEData/IDynamicPersistentObjectInterface.h>
#include <ZOR/Services/TypeRegistry/ITypeRegistryInterface.h>
#include <ZOR/Util/SystemUtils/ZORIFileUtilsInterface.h>
#include <ZOR/Util/SystemUtils/ZORIPathUtilsInterface.h>
#include <ZOR/ZORWeakReference.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "persistence/GuidIndex.h"

namespace ZOR::Host {

class ModelObject;

struct TypeOptions {
    bool first = false;   // tell the record that its proxy was created
    bool second = false;  // new objects ask the status whether to initialise their record
};

struct CoreSettings {
    bool automaticNaming = true;
    bool proxyCache = true;
    bool proxyAttach = true;
    TypeOptions defaultTypeOptions;
    std::map<ZORUString, TypeOptions> typeOptions;  // by type name; others get the default
    std::set<ZORUString> timeStampOnCreate;         // class names onDPOCreated answers true for
    ZORInt32 resultOrigin = 0x4B414D;
    ZORInt64 traceLevel = 0;
    bool brokenAllowed = true;          // canSetBroken's answer
    bool initializeNewRecords = true;   // notifyObjectCreated's answer
    ZORAny_19_0 queryAnswer;            // what the dependency manager's query answers
    bool dependencyManagerView = true;  // false: a core that does not offer that view
};

// Reads the record GUID of an object of the object model; false when it cannot. The core
// reads objects that offer IKAMCoreObjectInterface itself; a reader covers other objects.
using GuidReader = std::function<bool(const ZORIService& object, ZORUUID& guid)>;
// The manager of a type (an object manager service), or empty.
using ManagerLookup = std::function<ZORIService(const ZORUString& typeName)>;
// Makes a new object of one type: (name, container) -> the object. Raises on failure.
using ObjectMaker =
    std::function<ZORIService(const ZORUString& name, const ZORIService& container)>;

struct TraceLine {
    ZORUUID guid;  // the object's record GUID; zero when it could not be read
    ZORUString text;
};

// A path as it reached the path or file utilities: "isAbsolutePath", "convertPath",
// "normalizePath", "fileExists" or "getFileSize", and the text given.
struct PathCall {
    std::string operation;
    ZORUString path;
};

struct Submission {
    ZORUUID guid;
    bool first;
    bool option;
};

// The seven values of one query of the dependency manager, in order.
using Query = std::array<ZORAny_19_0, 7>;

class KAMCoreService final : public KAM::IKAMObjectFactoryInterface,
                             public KAM::IKAMProxyCacheInterface,
                             public KAM::IKAMCoreAccessorInterface,
                             public KAM::IKAMDependencyManagerInterface,
                             public KAM::IKAMStatusInterface,
                             public KAM::IKAMUtilityInterface,
                             public KAM::IKAMObjectListFactoryInterface,
                             public Services::TypeRegistry::ITypeRegistryInterface,
                             public Util::SystemUtils::ZORIFileUtilsInterface,
                             public Util::SystemUtils::ZORIPathUtilsInterface,
                             private ReleasedObject,
                             public ZORWeakCounted {
  public:
    static constexpr const char* kServiceName = "ZOR.KAM.KAMCore";

    // A new core service over `model`, held by the answered value alone.
    static ZORIService create(CoreSettings settings, const ZORIService& model);
    // The implementation behind a service value made by create; null for any other service.
    static KAMCoreService* from(const ZORIService& service);

    // ZORIServiceInterface, shared by every view.
    void addReference() override;
    void releaseReference(void** released) override;
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override;
    std::string getServiceName() override;
    ZORInt64 getInstanceID() override;

    // IKAMObjectFactoryInterface
    ZORIService getKAMObject(const ZORIService& record) override;
    ZORIService createKAMObject(const ZORUString& typeName, const ZORUString& name,
                                const ZORIService& container) override;
    ZORIService getObjectManager(const ZORUString& typeName) override;
    ZORUString getTypeNameOf(const ZORIService& record) override;
    ZORInt64 getTraceLevel() override;

    // IKAMProxyCacheInterface
    void addProxy(const ZORIService& object) override;
    ZORIService findProxy(const ZORUUID& guid) override;
    void setState(ZORInt32 state) override;

    // IKAMCoreAccessorInterface
    bool isAutomaticNaming() override;
    bool onDPOCreated(const ZORUString& className) override;
    bool isProxyCacheEnabled() override;
    bool isProxyAttachEnabled() override;
    ZORResult_19_0 getTypeOptions(const ZORUString& typeName, bool& first, bool& second) override;
    ZORSmartPointer<Services::TypeRegistry::ITypeRegistryInterface> getTypeRegistry() override;
    ZORSmartPointer<Util::SystemUtils::ZORIFileUtilsInterface> getSystemUtilities() override;
    ZORInt32 getResultOrigin() override;

    // IKAMDependencyManagerInterface
    void addDependency(const ZORUUID& object, const ZORUUID& target) override;
    void addDependencies(const ZORUUID& object, const ZORSequence<ZORUUID>& targets) override;
    void removeDependency(const ZORUUID& object, const ZORUUID& target) override;
    void removeDependencies(const ZORUUID& object, const ZORSequence<ZORUUID>& targets) override;
    ZORSequence<ZORUUID> getDependencies(const ZORUUID& object) override;
    ZORSequence<ZORUUID> getDependents(const ZORUUID& object) override;
    ZORUString getInfo() override;
    ZORUString getInfoFor(ZORInt64 index) override;
    ZORInt64 getCurrentChangeNumber() override;
    ZORInt64 getCounter() override;
    void submitDependents(const ZORUUID& object, bool recursive) override;
    void submit(const ZORUUID& object, bool first, bool option) override;
    void trace(const ZORIService& object, const ZORUString& text) override;
    bool canSetBroken(const ZORIService& object) override;
    void setOption(bool value) override;
    bool getOption() override;
    ZORAny_19_0 query(const ZORAny_19_0& a1, const ZORAny_19_0& a2, const ZORAny_19_0& a3,
                      const ZORAny_19_0& a4, const ZORAny_19_0& a5, const ZORAny_19_0& a6,
                      const ZORAny_19_0& a7) override;
    void setMode(bool value) override;
    void notify() override;

    // IKAMStatusInterface
    bool notifyObjectCreated() override;

    // IKAMUtilityInterface
    ZORUString getDisplayName(ZORUInt32 typeId) override;

    // ITypeRegistryInterface
    ZORUInt32 getTypeID(const ZORUString& typeName) override;

    // ZORIFileUtilsInterface
    ZORResult_19_0 fileExists(const ZORUString& path, bool& exists) override;
    ZORResult_19_0 getFileSize(const ZORUString& path, ZORUInt64& size) override;

    // ZORIPathUtilsInterface
    bool isAbsolutePath(const ZORUString& path) override;
    ZORUString convertPath(const ZORUString& path) override;
    ZORUString normalizePath(const ZORUString& path) override;

    // --- The host's side ---
    const CoreSettings& settings() const { return m_settings; }
    void setGuidReader(GuidReader reader);
    void setManagerLookup(ManagerLookup lookup);
    void registerObjectMaker(const ZORUString& typeName, ObjectMaker maker);

    // The entries the proxy cache holds, ended ones not yet dropped included.
    std::size_t proxyCacheEntries() const;
    // How often setState was told each outcome (0, 1, 2; anything else counts under 3).
    int proxyLookupOutcomes(ZORInt32 state) const;
    std::vector<TraceLine> traceLines() const;
    // Every text the path and file utilities were given, in order.
    std::vector<PathCall> pathCalls() const;
    void clearPathCalls();
    std::vector<Submission> submissions() const;
    std::vector<Query> queries() const;
    int objectCreatedNotices() const;
    bool mode() const;
    int notifications() const;
    // The model the core stands over.
    const ZORIService& model() const { return m_model; }

  private:
    KAMCoreService(CoreSettings settings, const ZORIService& model);
    ~KAMCoreService();
    void destroy() override;

    ZORIServiceInterface* self() { return static_cast<KAM::IKAMObjectFactoryInterface*>(this); }
    // Reports the call to the host's hooks; a failure they inject is raised.
    void report(std::string_view operation) const;
    bool readObjectGuid(const ZORIService& object, ZORUUID& guid);
    ZORIService cachedProxy(const ZORUUID& guid);
    ZORIService storeOver(
        const ZORSmartPointer<PersistenceFW::CAEData::IDynamicPersistentObjectInterface>& record);
    // The graph's edits and the change number; the dependency lock is held.
    void link(const ZORUUID& object, const ZORUUID& target);
    void unlink(const ZORUUID& object, const ZORUUID& target);
    void changed();
    void notePath(const char* operation, const ZORUString& path);
    // A setting or count of the dependency manager, read or written under its lock.
    template <class T>
    T load(const T& field) const {
        std::lock_guard lock(m_dependencyMutex);
        return field;
    }
    template <class T>
    void store(T& field, T value) {
        std::lock_guard lock(m_dependencyMutex);
        field = value;
    }

    const CoreSettings m_settings;
    const ZORIService m_model;
    const ZORInt64 m_instanceId;
    std::unique_ptr<ModelObject> m_modelObject;

    mutable std::mutex m_hostMutex;  // the host's registrations
    GuidReader m_guidReader;
    // Whether m_guidReader is set: most hosts never set one, and every addProxy asks.
    std::atomic<bool> m_hasGuidReader{false};
    ManagerLookup m_managerLookup;
    std::map<ZORUString, ObjectMaker> m_makers;

    std::mutex m_storeMutex;  // making a store over a record that has none alive

    mutable std::mutex m_cacheMutex;
    Pfw::GuidIndex m_cache;
    std::size_t m_sweepAt = 64;  // the entry count at which ended entries are next dropped
    // Counted without the cache's lock: every open counts one.
    std::atomic<int> m_outcomes[4] = {};

    mutable std::mutex m_pathMutex;
    std::vector<PathCall> m_pathCalls;

    mutable std::mutex m_dependencyMutex;
    std::map<ZORUUID, std::set<ZORUUID>> m_dependencies;  // object -> what it depends on
    std::map<ZORUUID, std::set<ZORUUID>> m_dependents;    // object -> what depends on it
    ZORInt64 m_changeNumber = 0;
    std::vector<Submission> m_submissions;
    std::vector<TraceLine> m_traceLines;
    std::vector<Query> m_queries;
    bool m_option = false;
    bool m_mode = false;
    int m_notifications = 0;
    int m_createdNotices = 0;
};

}  // namespace ZOR::Host
