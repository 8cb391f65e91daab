// Minimal ties for tests of the object core, until the component's own ties exist.
//
// TestObjectTie owns one KAMDynamicObject (or a subclass) over a record: it is the object's
// service access and its IKAMObjectInterface, counts its references with the kernel's
// weak-reference target (records and the proxy cache hold it weakly) and ends at its last
// release. It gives back the object's attach reference when asked the attach query, as the
// framework's part of a tie does, and answers the release check's query and, where a test
// chooses, its reference count as the test sets them (releaseQueryAnswer,
// referenceCountAnswer). The object's own operations are forwarded; everything a
// later part of the object core or the real tie provides raises "not in this test tie".
//
// TestManagerTie owns one TestManager, a KAMObjectManager for the type "Process::<X>" whose
// typed create, open and wrap make TestObjectTies and enter them in the proxy cache.
// TestManagerTieOf<Manager, Creators> is the same tie over any manager, with the typed
// creators that Creators gives (by default none: AbsentCreators).
//
// An object whose record is an instance (IInstanceInterface) also answers IKAMInstanceInterface;
// an object made with further interfaces to offer answers those: the plain interfaces of the
// object model each through a view of its own, any other one through the object view.
// Both ties answer the raw-implementation UUID with their implementation object (implementationOf).
#pragma once

#include <ZOR/KAM/IKAMObjectInterface.h>
#include <ZOR/KAM/IKAMObjectManagerInterface.h>
#include <ZOR/KAM/IKAMProxyCacheInterface.h>
#include <ZOR/KAM/ZORIQuorvelServiceAccess.h>
#include <ZOR/PersistenceFW/CAEData/IInstanceInterface.h>
#include <ZOR/ZORException.h>
#include <ZOR/ZORIServiceAccess.h>
#include <ZOR/ZORWeakReference.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/KAMDynamicObject.h"
#include "core/KAMObjectManager.h"
#include "core/Narrow.h"

namespace ZOR::Test {

inline constexpr ZORUUID kRawImplementationId{0x1ddf3037966e36f3ULL, 0xa7ffd8e54160cbd8ULL};

[[noreturn]] inline void notInTestTie(const char* operation) {
    ZORUserException_19 e(std::string(operation) + ": not in this test tie", false);
    e.throwit("ZORException");
}

// The object behind a test tie (or any tie that answers the raw-implementation UUID).
template <class T>
T* implementationOf(const ZORIService& tie) {
    void* out = nullptr;
    if (!tie || tie.getService()->getInterface(kRawImplementationId, &out) != 0) return nullptr;
    return static_cast<T*>(out);
}

// Operations a test tie does not carry: (result, name, parameters).
#define QUORVEL_TEST_TIE_ABSENT(R, name, params) \
    R name params override {                     \
        notInTestTie(#name);                     \
    }
// Operations forwarded to the implementation: (result, name, parameters, arguments).
#define QUORVEL_TEST_TIE_FORWARD(R, name, params, args) \
    R name params override {                            \
        return implementation().name args;              \
    }

// The service-access operations of a test tie: identity and counting come from the tie,
// everything else is absent.
#define QUORVEL_TEST_TIE_ABSENT_ACCESS                                                             \
    QUORVEL_TEST_TIE_ABSENT(ZORIService, getService, (const std::string&, ZORResult_19_0&))        \
    QUORVEL_TEST_TIE_ABSENT(ZORIService, getService,                                               \
                            (const std::string&, const std::string&, ZORResult_19_0&))             \
    QUORVEL_TEST_TIE_ABSENT(ZORIService, getService, (const std::string&, const std::string&))     \
    QUORVEL_TEST_TIE_ABSENT(ZORSmartPointer<ZORIServiceProviderInterface>, getZORIServiceProvider, \
                            ())                                                                    \
    QUORVEL_TEST_TIE_ABSENT(ZORSmartPointer<ZORIServicePublisherInterface>,                        \
                            getZORIServicePublisher, ())                                           \
    QUORVEL_TEST_TIE_ABSENT(ZORSmartPointer<ZORIServiceFactoryInterface>, getZORIServiceFactory,   \
                            ())                                                                    \
    QUORVEL_TEST_TIE_ABSENT(ZORIFactoryAccess*, getFactoryAccess, ())                              \
    QUORVEL_TEST_TIE_ABSENT(void, addNewProvider,                                                  \
                            (const ZORSmartPointer<ZORIServiceProviderInterface>&))                \
    QUORVEL_TEST_TIE_ABSENT(ZORResult_19_0, trackObject, ())

// The component's own part of a test tie's service access: the aggregation context and the
// typed creators, all absent.
struct AbsentCreators : KAM::ZORIQuorvelServiceAccess {
    QUORVEL_TEST_TIE_ABSENT(void, setAggregationContext, (std::string))
#define QUORVEL_TEST_TIE_ABSENT_CREATORS(X)                                            \
    QUORVEL_TEST_TIE_ABSENT(ZORIService, create##X##ManagerTie,                        \
                            (const ZORSmartPointer<KAM::IKAMObjectFactoryInterface>&)) \
    QUORVEL_TEST_TIE_ABSENT(ZORIService, create##X##Tie,                               \
                            (const ZORSmartPointer<KAM::IKAMObjectManagerInterface>&,  \
                             const KAM::DynamicRecord&, ZORInt32))
    QUORVEL_PERSISTENT_TYPES(QUORVEL_TEST_TIE_ABSENT_CREATORS)
#undef QUORVEL_TEST_TIE_ABSENT_CREATORS
    QUORVEL_TEST_TIE_ABSENT(ZORIService, createProcessChangeEntryTie, (ZORInt64, bool))

  protected:
    ~AbsentCreators() = default;
};

class TestObjectTie final : public AbsentCreators,
                            public KAM::IKAMObjectInterface,
                            public ZORIWeakReferenceSupportInterface,
                            private ReleasedObject {
  public:
    using Manager = ZORSmartPointer<KAM::IKAMObjectManagerInterface>;
    using Objects = ZORSequence<ZORSmartPointer<KAM::IKAMObjectInterface>>;

    // A new tie that owns a new Object(tie, manager, record, mode, attachProxy), held by the
    // answered value alone; a process type, whose objects are always attached, is made as
    // Object(tie, manager, record, mode). When the object's construction raises, the error
    // passes on and the tie ends at its last release. *ended is raised when the tie ends. The tie
    // also answers the interfaces `offered`.
    template <class Object = KAM::KAMDynamicObject>
    static ZORIService make(const Manager& manager, const KAM::DynamicRecord& record, ZORInt32 mode,
                            bool attachProxy = true, std::atomic<int>* ended = nullptr,
                            std::initializer_list<ZORUUID> offered = {}) {
        auto* tie = new TestObjectTie(ended, mode, offered);
        try {
            if constexpr (std::is_constructible_v<Object, TestObjectTie*, const Manager&,
                                                  const KAM::DynamicRecord&, ZORInt32, bool>)
                tie->m_object = std::make_unique<Object>(tie, manager, record, mode, attachProxy);
            else
                tie->m_object = std::make_unique<Object>(tie, manager, record, mode);
        } catch (...) {
            // Whoever took a reference while the object was made keeps the tie until its release.
            if (tie->m_count.releaseReference()) delete tie;
            throw;
        }
        ZORIService made(tie->objectView());
        tie->m_count.releaseReference();  // the reference held while the object was made
        return made;
    }

    // ZORIServiceInterface, shared by every view.
    void addReference() override { m_count.addReference(); }
    void releaseReference(void** released) override {
        *released = m_count.releaseReference() ? static_cast<ReleasedObject*>(this) : nullptr;
    }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        if (iid == KAM::kAttachId) {
            m_count.releaseReference();  // the object's attach reference; never the last one
            return 0;
        }
        if (iid == kRawImplementationId) {
            *out = m_object.get();
        } else if (iid == InterfaceIdentity<KAM::IKAMDependenciesInterface>::uuid ||
                   iid == InterfaceIdentity<KAM::IKAMObjectInterface>::uuid) {
            *out = objectView();
        } else if (iid == InterfaceIdentity<ZORIWeakReferenceSupportInterface>::uuid) {
            *out = static_cast<ZORIWeakReferenceSupportInterface*>(this);
        } else if (iid == InterfaceIdentity<KAM::IKAMInstanceInterface>::uuid && isInstance()) {
            *out = static_cast<KAM::IKAMInstanceInterface*>(&m_IKAMInstanceInterfaceView);
        } else if (iid == KAM::ServiceEvent::kReleaseQuery) {
            return releaseQueryAnswer;
        } else if (std::find(m_offered.begin(), m_offered.end(), iid) == m_offered.end()) {
            return 1;
        } else {
            *out = offeredView(iid);
        }
        return 0;
    }
    std::string getServiceName() override { return "ZOR.Test:TestObjectTie"; }
    ZORInt64 getInstanceID() override { return reinterpret_cast<ZORInt64>(this); }
    ZORWeakControlBlock* getWeakControlBlock() override { return m_count.shareControlBlock(); }

    // What the tie answers the query of its object's release check, as the framework would.
    ZORInt32 releaseQueryAnswer = 1;
    // The test tie behind an object it made.
    static TestObjectTie& of(const ZORSmartPointer<KAM::IKAMObjectInterface>& object) {
        return *static_cast<TestObjectTie*>(object.get());
    }

    // ZORIQuorvelServiceAccess
    ZORIService getZORIService() override { return ZORIService(objectView()); }
    void* getImplementation() override { return m_object.get(); }
    // The change-entry creator answers what the test gives it; without one it is absent.
    std::function<ZORIService(ZORInt64 changeNumber, bool flag)> changeEntryCreator;
    ZORIService createProcessChangeEntryTie(ZORInt64 changeNumber, bool flag) override {
        if (!changeEntryCreator) notInTestTie("createProcessChangeEntryTie");
        return changeEntryCreator(changeNumber, flag);
    }
    // The count the tie answers its object, when a test sets it; the live count otherwise.
    std::optional<ZORInt32> referenceCountAnswer;
    ZORInt32 compareReferenceCount(ZORInt32) override {
        return referenceCountAnswer ? *referenceCountAnswer : m_count.referenceCount();
    }
    QUORVEL_TEST_TIE_ABSENT_ACCESS

    // IKAMDependenciesInterface
    QUORVEL_TEST_TIE_FORWARD(void, addDependency,
                             (const ZORSmartPointer<IKAMObjectInterface>& other), (other))
    QUORVEL_TEST_TIE_FORWARD(void, addDependencies, (const Objects& others), (others))
    QUORVEL_TEST_TIE_FORWARD(void, addDependencyByGUID, (const ZORUUID& guid), (guid))
    QUORVEL_TEST_TIE_FORWARD(void, addDependenciesByGUID, (const ZORSequence<ZORUUID>& guids),
                             (guids))
    QUORVEL_TEST_TIE_FORWARD(void, removeDependency,
                             (const ZORSmartPointer<IKAMObjectInterface>& other), (other))
    QUORVEL_TEST_TIE_FORWARD(void, removeDependencies, (const Objects& others), (others))
    QUORVEL_TEST_TIE_FORWARD(void, removeDependencyByGUID, (const ZORUUID& guid), (guid))
    QUORVEL_TEST_TIE_FORWARD(void, removeDependenciesByGUID, (const ZORSequence<ZORUUID>& guids),
                             (guids))
    QUORVEL_TEST_TIE_FORWARD(ZORSequence<ZORUUID>, getDependencies, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORSequence<ZORUUID>, getDependents, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORUInt32, getRevision, (), ())
    QUORVEL_TEST_TIE_FORWARD(void, setRevision, (ZORUInt64 revision), (revision))
    QUORVEL_TEST_TIE_FORWARD(ZORInt64, getCurrentChangeNumber, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORInt64, getDependencyManagerCounter, (), ())
    QUORVEL_TEST_TIE_FORWARD(void, setBrokenState, (), ())
    QUORVEL_TEST_TIE_FORWARD(void, setMarked, (), ())
    QUORVEL_TEST_TIE_FORWARD(void, clearMarked, (), ())
    QUORVEL_TEST_TIE_FORWARD(void, submitToDependencyManager, (), ())
    QUORVEL_TEST_TIE_FORWARD(void, submitToDependencyManagerWithOption, (bool option), (option))
    QUORVEL_TEST_TIE_FORWARD(void, submitDependentsToDependencyManager, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORUString, getDependencyManagerInfo, (), ())
    QUORVEL_TEST_TIE_FORWARD(bool, isMarked, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORInt32, getState, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORUString, getDependencyManagerInfoFor, (ZORInt64 argument),
                             (argument))
    QUORVEL_TEST_TIE_FORWARD(void, internal_setState, (ZORInt32 state), (state))
    QUORVEL_TEST_TIE_FORWARD(void, setDependencyManagerOption, (bool value), (value))
    QUORVEL_TEST_TIE_FORWARD(bool, getDependencyManagerOption, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORAny_19_0, queryDependencyManager,
                             (const ZORAny_19_0& a1, const ZORAny_19_0& a2, const ZORAny_19_0& a3,
                              const ZORAny_19_0& a4, const ZORAny_19_0& a5, const ZORAny_19_0& a6,
                              const ZORAny_19_0& a7),
                             (a1, a2, a3, a4, a5, a6, a7))
    QUORVEL_TEST_TIE_FORWARD(void, setDependencyManagerMode, (bool value), (value))
    QUORVEL_TEST_TIE_FORWARD(void, setStaleState, (), ())
    QUORVEL_TEST_TIE_FORWARD(void, notifyDependencyManager, (), ())

    // IKAMObjectInterface
    QUORVEL_TEST_TIE_FORWARD(ZORUString, getName, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORUString, getUniqueName, (), ())
    QUORVEL_TEST_TIE_FORWARD(void, setName, (const ZORUString& name), (name))
    QUORVEL_TEST_TIE_FORWARD(ZORUString, getTypeName, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORUUID, getGUID, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORUInt64, getOID, (), ())
    QUORVEL_TEST_TIE_FORWARD(bool, compare, (const ZORSmartPointer<IKAMObjectInterface>& other),
                             (other))
    QUORVEL_TEST_TIE_FORWARD(ZORInt32, compareGUIDs, (const ZORUUID& a, const ZORUUID& b), (a, b))
    QUORVEL_TEST_TIE_FORWARD(ZORUString, getDisplayName, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORUString, getDisplayNameRelativeTo,
                             (const ZORSmartPointer<KAM::IKAMInstanceInterface>& instance),
                             (instance))
    QUORVEL_TEST_TIE_FORWARD(ZORUString, getInterfaceName, (), ())
    bool isDynamicObject() override { return true; }
    QUORVEL_TEST_TIE_FORWARD(bool, isExtensionObject, (), ())
    QUORVEL_TEST_TIE_FORWARD(KAM::PersistentRecord, getPFWObject, (), ())
    QUORVEL_TEST_TIE_FORWARD(KAM::PersistentRecord, getPersistentObject, (), ())
    QUORVEL_TEST_TIE_FORWARD(Manager, getObjectManager, (), ())
    QUORVEL_TEST_TIE_FORWARD(void, setTraceLevel, (ZORInt64 level), (level))
    QUORVEL_TEST_TIE_FORWARD(ZORInt64, getTraceLevel, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORSmartPointer<IKAMObjectInterface>, getParent, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORInt32, getLinkCount, (), ())
    QUORVEL_TEST_TIE_FORWARD(Objects, getRelatedObjects, (), ())
    QUORVEL_TEST_TIE_FORWARD(Objects, getRelatedObjectsOfType, (const ZORUString& typeName),
                             (typeName))
    QUORVEL_TEST_TIE_FORWARD(Objects, getRelatedObjectsOfKind, (ZORUInt32 kind), (kind))
    QUORVEL_TEST_TIE_FORWARD(ZORUInt64, getLinkAt, (ZORUInt32 index), (index))
    QUORVEL_TEST_TIE_FORWARD(ZORSmartPointer<IKAMObjectInterface>, findChild,
                             (ZORUInt32 kind, const ZORUString& name), (kind, name))
    QUORVEL_TEST_TIE_FORWARD(ZORSmartPointer<KAM::IKAMModelInterface>, getModel, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORUString, getModelPath, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORUInt32, getTypeID, (), ())
    QUORVEL_TEST_TIE_FORWARD(void, setTag, (const ZORUString& tag, const ZORAny_19_0& value),
                             (tag, value))
    QUORVEL_TEST_TIE_FORWARD(ZORAny_19_0, getTag, (const ZORUString& tag), (tag))
    QUORVEL_TEST_TIE_FORWARD(void, removeTag, (const ZORUString& tag), (tag))
    QUORVEL_TEST_TIE_FORWARD(void, getTags,
                             (ZORSequence<ZORUString> & names, ZORSequence<ZORAny_19_0>& values),
                             (names, values))
    QUORVEL_TEST_TIE_FORWARD(bool, isInTrashBin, (), ())
    QUORVEL_TEST_TIE_FORWARD(void, setInTrashBin, (bool inTrashBin), (inTrashBin))
    QUORVEL_TEST_TIE_FORWARD(void, deleteObject,
                             (const ZORSmartPointer<IKAMObjectInterface>& object, bool safeMode),
                             (object, safeMode))
    QUORVEL_TEST_TIE_ABSENT(void, saveExtensionData, (std::string, const ZORAny_19_0&))
    QUORVEL_TEST_TIE_ABSENT(ZORAny_19_0, getExtensionData, (std::string))
    QUORVEL_TEST_TIE_ABSENT(ZORTypeCode_19_0, getExtensionDataTypeCode, (std::string))
    QUORVEL_TEST_TIE_ABSENT(void, reservedA, ())
    QUORVEL_TEST_TIE_FORWARD(KAM::ChangeEntryList, getChangeEntries, (ZORUInt64 from, ZORUInt64 to),
                             (from, to))
    QUORVEL_TEST_TIE_FORWARD(void, removeChangeEntries, (ZORUInt64 from, ZORUInt64 to), (from, to))
    QUORVEL_TEST_TIE_FORWARD(void, addChangeEntry,
                             (const ZORSmartPointer<KAM::IKAMChangeEntryInterface>& entry), (entry))
    QUORVEL_TEST_TIE_FORWARD(void, receiveNotification,
                             (const KAM::PersistentRecord& source, ZORUInt64 value, bool flag),
                             (source, value, flag))
    QUORVEL_TEST_TIE_ABSENT(void, cleanupBacklinks, ())
    QUORVEL_TEST_TIE_ABSENT(void, reservedB, ())
    QUORVEL_TEST_TIE_ABSENT(void, reservedC, ())
    QUORVEL_TEST_TIE_FORWARD(void, notifyChildren, (), ())
    QUORVEL_TEST_TIE_FORWARD(void, notifyChildrenWithFlag, (), ())
    QUORVEL_TEST_TIE_FORWARD(Objects, getChildrenOfType, (const ZORUString& typeName), (typeName))
    QUORVEL_TEST_TIE_FORWARD(void, setTimeStamp, (ZORUInt64 stamp), (stamp))
    QUORVEL_TEST_TIE_FORWARD(ZORResult_19_0, performAction,
                             (std::string action, const ZORSequence<ZORAny_19_0>& arguments,
                              ZORSequence<ZORAny_19_0>& results, ZORInt32 options),
                             (action, arguments, results, options))
    QUORVEL_TEST_TIE_FORWARD(ZORSmartPointer<IKAMObjectInterface>, updateProxyCache,
                             (const ZORUUID& guid), (guid))
    QUORVEL_TEST_TIE_FORWARD(void, updateTimeStamp, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORUInt64, getTimeStamp, (), ())
    QUORVEL_TEST_TIE_FORWARD(bool, isWorkingSetObject, (), ())
    QUORVEL_TEST_TIE_ABSENT(void, reservedD, ())
    QUORVEL_TEST_TIE_FORWARD(void, setLinkKeyFlag,
                             (const ZORSmartPointer<IKAMObjectInterface>& other, ZORUInt64 key),
                             (other, key))
    QUORVEL_TEST_TIE_FORWARD(void, clearLinkKeyFlag,
                             (const ZORSmartPointer<IKAMObjectInterface>& other, ZORUInt64 key),
                             (other, key))
    QUORVEL_TEST_TIE_FORWARD(bool, isValidIndex, (ZORInt32 value), (value))
    QUORVEL_TEST_TIE_FORWARD(void, notifyRelatedObjects, (), ())
    QUORVEL_TEST_TIE_FORWARD(Objects, getAllChildrenOfType, (const ZORUString& typeName),
                             (typeName))
    QUORVEL_TEST_TIE_FORWARD(void, reParent,
                             (const ZORSmartPointer<IKAMObjectInterface>& newParent), (newParent))

    KAM::KAMDynamicObject& implementation() { return *m_object; }
    // The mode the object was made with.
    ZORInt32 mode() const { return m_mode; }

  private:
    TestObjectTie(std::atomic<int>* ended, ZORInt32 mode, std::initializer_list<ZORUUID> offered)
        : m_ended(ended), m_mode(mode), m_offered(offered) {}
    ~TestObjectTie() {
        m_object.reset();  // the object detaches from its record while the tie is whole
        if (m_ended) m_ended->fetch_add(1);
    }
    void destroy() override { delete this; }
    KAM::IKAMObjectInterface* objectView() { return this; }

    // An object over an instance record is an instance itself.
    bool isInstance() {
        return m_object && KAM::narrowQuietly<PersistenceFW::CAEData::IInstanceInterface>(
                               m_object->getPFWObject());
    }

    // A view of a plain interface (one without operations of its own, such as the instance or
    // a load event): the root operations of the tie.
    template <class I>
    struct PlainView final : I {
        TestObjectTie* tie;
        explicit PlainView(TestObjectTie* t) : tie(t) {}
        void addReference() override { tie->addReference(); }
        void releaseReference(void** released) override { tie->releaseReference(released); }
        ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
            return tie->getInterface(iid, out);
        }
        std::string getServiceName() override { return tie->getServiceName(); }
        ZORInt64 getInstanceID() override { return tie->getInstanceID(); }
    };
#define QUORVEL_TEST_PLAIN_VIEW(I) PlainView<KAM::I> m_##I##View{this};
    ZOR_KAM_PLAIN_INTERFACES(QUORVEL_TEST_PLAIN_VIEW)
#undef QUORVEL_TEST_PLAIN_VIEW

    // An offered interface: a plain one through its view; any other (a process type's own
    // interface, until the real ties exist) through the object view, through which nothing
    // beyond IKAMObjectInterface's operations may be called.
    void* offeredView(const ZORUUID& iid) {
#define QUORVEL_TEST_PLAIN_VIEW(I) \
    if (iid == InterfaceIdentity<KAM::I>::uuid) return static_cast<KAM::I*>(&m_##I##View);
        ZOR_KAM_PLAIN_INTERFACES(QUORVEL_TEST_PLAIN_VIEW)
#undef QUORVEL_TEST_PLAIN_VIEW
        return objectView();
    }

    // Starts with the one reference that make holds while the object is made.
    ZORWeakReferenceTarget m_count{static_cast<KAM::IKAMObjectInterface*>(this), 1};
    std::unique_ptr<KAM::KAMDynamicObject> m_object;
    std::atomic<int>* m_ended;
    const ZORInt32 m_mode;
    const std::vector<ZORUUID> m_offered;
};

// A manager of the type "Process::<X>" with the given naming key. Its typed operations
// follow the managers' pattern: make the record, make a TestObjectTie over it (unless a
// live object was found), enter the new object in the proxy cache.
class TestManager final : public KAM::KAMObjectManager {
  public:
    TestManager(KAM::ZORIQuorvelServiceAccess* owner,
                const ZORSmartPointer<KAM::IKAMObjectFactoryInterface>& objectFactory,
                const ZORUString& typeName, ZORUInt32 namingKey)
        : KAMObjectManager(owner, objectFactory), m_typeName(typeName), m_namingKey(namingKey) {}

    ZORUString getTypeName() override { return m_typeName; }
    ZORUString getManagerInterfaceName() override { return interfaceName() + u"Manager"; }
    ZORUString getObjectInterfaceName() override { return interfaceName(); }

    ZORSmartPointer<KAM::IKAMObjectInterface> createObject(const ZORUString& name,
                                                           const ZORIService& parent) override {
        return createObjectWith(name, parent, m_namingKey, maker());
    }
    ZORSmartPointer<KAM::IKAMObjectInterface> openObject(const ZORUString& name,
                                                         const ZORIService& container) override {
        return openObjectWith(name, container, maker());
    }
    ZORSmartPointer<KAM::IKAMObjectInterface> wrapObject(const ZORIService& object) override {
        return wrapObjectWith(object, maker());
    }

  private:
    // "ZOR.KAM.IKAM<X>" for "Process::<X>".
    ZORUString interfaceName() {
        const int32_t separator = m_typeName.lastIndexOf(u"::");
        return u"ZOR.KAM.IKAM" + ZORUString(m_typeName, separator < 0 ? 0 : separator + 2);
    }
    KAM::TieMaker maker() {
        return [this](const KAM::DynamicRecord& record, ZORInt32 mode) {
            const ZORSmartPointer<KAM::IKAMObjectManagerInterface> self(m_owner->getZORIService());
            return TestObjectTie::make(self, record, mode);
        };
    }

    const ZORUString m_typeName;
    const ZORUInt32 m_namingKey;
};

template <class Manager, class Creators = AbsentCreators>
class TestManagerTieOf final : public Creators,
                               public KAM::IKAMObjectManagerInterface,
                               private ReleasedObject {
  public:
    // A new manager tie that owns a new Manager(tie, objectFactory, arguments...), held by the
    // answered value alone; *ended is raised when it ends.
    template <class... Arguments>
    static ZORIService make(std::atomic<int>* ended,
                            const ZORSmartPointer<KAM::IKAMObjectFactoryInterface>& objectFactory,
                            const Arguments&... arguments) {
        auto* tie = new TestManagerTieOf(ended);
        try {
            tie->m_manager = std::make_unique<Manager>(tie, objectFactory, arguments...);
        } catch (...) {
            delete tie;
            throw;
        }
        return ZORIService(tie->managerView());
    }

    void addReference() override { m_count.fetch_add(1); }
    void releaseReference(void** released) override {
        *released = m_count.fetch_sub(1) == 1 ? static_cast<ReleasedObject*>(this) : nullptr;
    }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        if (iid == kRawImplementationId) {
            *out = m_manager.get();
        } else if (iid == InterfaceIdentity<KAM::IKAMExtensionObjectManagerInterface>::uuid ||
                   iid == InterfaceIdentity<KAM::IKAMObjectManagerInterface>::uuid) {
            *out = managerView();
        } else {
            return 1;
        }
        return 0;
    }
    std::string getServiceName() override { return "ZOR.Test:TestManagerTie"; }
    ZORInt64 getInstanceID() override { return reinterpret_cast<ZORInt64>(this); }

    // ZORIQuorvelServiceAccess
    ZORIService getZORIService() override { return ZORIService(managerView()); }
    void* getImplementation() override { return m_manager.get(); }
    ZORInt32 compareReferenceCount(ZORInt32) override { return m_count.load(); }
    QUORVEL_TEST_TIE_ABSENT_ACCESS

    // IKAMObjectManagerInterface, with the registry of IKAMExtensionObjectManagerInterface.
    QUORVEL_TEST_TIE_FORWARD(void, registerFactory,
                             (const ZORSmartPointer<KAM::IKAMExtensionFactoryInterface>& factory,
                              const ZORUString& name, const ZORSequence<ZORUUID>& uuids),
                             (factory, name, uuids))
    QUORVEL_TEST_TIE_FORWARD(void, unregisterFactory, (const ZORSequence<ZORUUID>& uuids), (uuids))
    QUORVEL_TEST_TIE_FORWARD(ZORResult_19_0, getFactory,
                             (const ZORUUID& uuid,
                              ZORSmartPointer<KAM::IKAMExtensionFactoryInterface>& factory,
                              ZORSequence<ZORUUID>& uuids, ZORUString& name),
                             (uuid, factory, uuids, name))
    QUORVEL_TEST_TIE_FORWARD(ZORUString, getTypeName, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORUString, getManagerInterfaceName, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORUString, getObjectInterfaceName, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORSmartPointer<KAM::IKAMObjectFactoryInterface>, getObjectFactory, (),
                             ())
    QUORVEL_TEST_TIE_FORWARD(ZORSmartPointer<KAM::IKAMObjectListFactoryInterface>,
                             getObjectListFactory, (), ())
    QUORVEL_TEST_TIE_FORWARD(ZORSmartPointer<KAM::IKAMObjectInterface>, createObject,
                             (const ZORUString& name, const ZORIService& parent), (name, parent))
    QUORVEL_TEST_TIE_FORWARD(ZORSmartPointer<KAM::IKAMObjectInterface>, wrapObject,
                             (const ZORIService& object), (object))
    QUORVEL_TEST_TIE_FORWARD(ZORSmartPointer<KAM::IKAMObjectInterface>, openObject,
                             (const ZORUString& name, const ZORIService& container),
                             (name, container))
    QUORVEL_TEST_TIE_FORWARD(void, setTraceLevel, (ZORInt64 level), (level))
    QUORVEL_TEST_TIE_FORWARD(ZORInt64, getTraceLevel, (), ())
    QUORVEL_TEST_TIE_FORWARD(bool, isProxyCacheEnabled, (), ())

    Manager& implementation() { return *m_manager; }

  private:
    explicit TestManagerTieOf(std::atomic<int>* ended) : m_ended(ended) {}
    ~TestManagerTieOf() {
        m_manager.reset();
        if (m_ended) m_ended->fetch_add(1);
    }
    void destroy() override { delete this; }
    KAM::IKAMObjectManagerInterface* managerView() { return this; }

    std::atomic<ZORInt32> m_count{0};
    std::unique_ptr<Manager> m_manager;
    std::atomic<int>* m_ended;
};

// The object core's test manager tie: a TestManager of the type and naming key chosen.
struct TestManagerTie {
    static ZORIService make(const ZORSmartPointer<KAM::IKAMObjectFactoryInterface>& objectFactory,
                            const ZORUString& typeName = u"Process::TestProcess",
                            ZORUInt32 namingKey = 0, std::atomic<int>* ended = nullptr) {
        return TestManagerTieOf<TestManager>::make(ended, objectFactory, typeName, namingKey);
    }
};

#undef QUORVEL_TEST_TIE_ABSENT_ACCESS
#undef QUORVEL_TEST_TIE_FORWARD
#undef QUORVEL_TEST_TIE_ABSENT

}  // namespace ZOR::Test
