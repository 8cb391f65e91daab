// The sixteen process managers against the transcription of their names and naming keys kept
// with this test (ProcessManagers.def): their three names, what an empty name becomes, the
// live object that open and wrap hand back instead of a new one, the mode each new object is
// made with, and the empty reference that wraps to nothing.
#include "ProcessFixture.h"
#include "support/ProcessTestTies.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

using ObjectRef = ZORSmartPointer<IKAMObjectInterface>;
using Maker = ZORIService (*)(const ZORSmartPointer<IKAMObjectFactoryInterface>&);
using Create = ZORIService (*)(const ZORIService& manager, const ZORUString& name,
                               const ZORIService& parent);
using Wrap = ZORIService (*)(const ZORIService& manager, const ZORIService& object);

// One manager, reached through its typed operations.
struct ManagerCase {
    std::string type;
    ZORUInt32 namingKey;
    Maker make;
    Create create;
    Create open;
    Wrap wrap;
};

const std::vector<ManagerCase>& managers() {
#define PROCESS_MANAGER(T, KEY)                                                         \
    {#T,                                                                                \
     KEY,                                                                               \
     &makeProcessManagerTie<T##Manager>,                                                \
     [](const ZORIService& m, const ZORUString& name, const ZORIService& parent) {      \
         return ZORIService(implementationOf<T##Manager>(m)->create##T(name, parent));  \
     },                                                                                 \
     [](const ZORIService& m, const ZORUString& name, const ZORIService& container) {   \
         return ZORIService(implementationOf<T##Manager>(m)->open##T(name, container)); \
     },                                                                                 \
     [](const ZORIService& m, const ZORIService& object) {                              \
         return ZORIService(implementationOf<T##Manager>(m)->wrap##T(object));          \
     }},
    static const std::vector<ManagerCase> all = {
#include "ProcessManagers.def"
    };
#undef PROCESS_MANAGER
    return all;
}

// The same object: the same service behind both references.
bool same(const ZORIService& a, const ZORIService& b) {
    return ObjectRef(a).get() == ObjectRef(b).get();
}
// The test tie of an object that a manager made, and the mode it made the object with.
ZORInt32 modeOf(const ZORIService& object) {
    return static_cast<TestObjectTie*>(ObjectRef(object).get())->mode();
}

class ManagerTest : public ProcessFixture {
  protected:
    ZORSmartPointer<IKAMObjectManagerInterface> manager;

    void startWith(const ManagerCase& m, const Host::CoreSettings& settings = {}) {
        start(settings);
        manager = m.make(coreService);
    }
    static Host::CoreSettings without(bool Host::CoreSettings::*switch_) {
        Host::CoreSettings settings;
        settings.*switch_ = false;
        return settings;
    }
};

TEST_F(ManagerTest, EachManagerNamesItsTypeAndItsInterfaces) {
    for (const ManagerCase& m : managers()) {
        startWith(m);
        EXPECT_EQ(utf8(manager->getTypeName()), "Process::" + m.type);
        EXPECT_EQ(utf8(manager->getManagerInterfaceName()), "ZOR.KAM.IKAM" + m.type + "Manager");
        EXPECT_EQ(utf8(manager->getObjectInterfaceName()), "ZOR.KAM.IKAM" + m.type);
    }
}

// What the object is: one of the manager's type, over a record of its class, seen through
// IKAMObjectInterface by the generic create as by the typed one.
TEST_F(ManagerTest, CreateMakesAnObjectOfTheTypeOverANewRecordOfItsClass) {
    for (const ManagerCase& m : managers()) {
        SCOPED_TRACE(m.type);
        startWith(m);
        const ObjectRef typed(m.create(manager, u"Typed", pfw.root));
        const ObjectRef generic = manager->createObject(u"Generic", pfw.root);
        for (const ObjectRef& object : {typed, generic}) {
            EXPECT_EQ(utf8(object->getTypeName()), "Process::" + m.type);
            ZORUString className;
            ASSERT_TRUE(DynamicRecord(object->getPFWObject())->getClassName(className).isOk());
            EXPECT_EQ(utf8(className), "Process::" + m.type);
        }
        EXPECT_EQ(utf8(typed->getName()), "Typed");
        EXPECT_EQ(utf8(generic->getName()), "Generic");
    }
}

TEST_F(ManagerTest, AnEmptyNameIsGeneratedOrRefusedByTheNamingKeyWhileAutomaticNamingIsOn) {
    for (const ManagerCase& m : managers()) {
        SCOPED_TRACE(m.type);
        startWith(m);
        if (m.namingKey == 19) {
            const ObjectRef object(m.create(manager, u"", pfw.root));
            EXPECT_EQ(utf8(object->getName()).rfind("Object19_", 0), 0u);
        } else {
            EXPECT_EQ(raisedText([&] { m.create(manager, u"", pfw.root); }),
                      "Process::" + m.type + "::createDPO - Object name cannot be empty");
        }
        startWith(m, without(&Host::CoreSettings::automaticNaming));
        EXPECT_EQ(utf8(ObjectRef(m.create(manager, u"", pfw.root))->getName()), "");
    }
}

TEST_F(ManagerTest, OpenAndWrapOfALiveRecordGiveItsObjectAndMakeNoOther) {
    // Live through the record's attached object, then through the proxy cache alone.
    for (const auto& settings : {Host::CoreSettings{}, without(&Host::CoreSettings::proxyAttach)}) {
        for (const ManagerCase& m : managers()) {
            SCOPED_TRACE(m.type);
            startWith(m, settings);
            HostCallRecorder host;
            const ZORIService object = m.create(manager, u"Live", pfw.root);
            EXPECT_TRUE(same(m.open(manager, u"Live", pfw.root), object));
            EXPECT_TRUE(same(m.wrap(manager, object), object));
            EXPECT_TRUE(same(m.wrap(manager, ObjectRef(object)->getPFWObject()), object));
            EXPECT_TRUE(same(manager->openObject(u"Live", pfw.root), object));
            EXPECT_TRUE(same(manager->wrapObject(object), object));
            const auto operations = host.operations();
            EXPECT_EQ(std::count(operations.begin(), operations.end(), "addProxy"), 1);
        }
    }
}

// With neither an attached object nor the cache to find it, open and wrap make a second
// object over the same record; each object gets the mode of the operation that made it, and
// only the created one has its record initialised as new.
TEST_F(ManagerTest, EachNewObjectIsMadeWithTheModeOfItsOperation) {
    for (const ManagerCase& m : managers()) {
        SCOPED_TRACE(m.type);
        Host::CoreSettings settings;
        settings.proxyAttach = false;
        settings.proxyCache = false;
        settings.typeOptions[ZORUString::fromUTF8("Process::" + m.type)].second = true;
        startWith(m, settings);
        HostCallRecorder host;
        const ZORIService created = m.create(manager, u"Record", pfw.root);
        const std::vector<std::string> creation = host.operations();
        host.clearCalls();
        const ZORIService wrapped = m.wrap(manager, ObjectRef(created)->getPFWObject());
        const ZORIService opened = m.open(manager, u"Record", pfw.root);
        const std::vector<std::string> later = host.operations();

        EXPECT_EQ(modeOf(created), 0);
        EXPECT_EQ(modeOf(wrapped), 1);
        EXPECT_EQ(modeOf(opened), 2);
        EXPECT_FALSE(same(wrapped, created));
        EXPECT_FALSE(same(opened, created));
        EXPECT_EQ(std::count(creation.begin(), creation.end(), "initializeNew"), 1);
        EXPECT_EQ(std::count(later.begin(), later.end(), "initializeNew"), 0);
        EXPECT_EQ(std::count(later.begin(), later.end(), "addProxy"), 2);
    }
}

// A live object of another type over a record of the manager's class: the typed open and wrap
// raise the cast failure instead of handing out nothing.
TEST_F(ManagerTest, OpenAndWrapOverALiveObjectOfAnotherTypeRaiseTheCastFailure) {
    for (const ManagerCase& m : managers()) {
        SCOPED_TRACE(m.type);
        startWith(m);
        const DynamicRecord record =
            pfw.record(u"Foreign", ZORUString::fromUTF8("Process::" + m.type));
        const ZORIService foreign = TestObjectTie::make(elementManager, record, Mode::Wrap);
        const std::string failure = "Cast from interface ZOR.ZORIService to ZOR.KAM.IKAM" + m.type +
                                    " failed. Object does not implement the desired interface.";
        EXPECT_EQ(raisedText([&] { m.open(manager, u"Foreign", pfw.root); }), failure);
        EXPECT_EQ(raisedText([&] { m.wrap(manager, record); }), failure);
    }
}

// An empty reference stands over no record: nothing is made, registered or raised.
TEST_F(ManagerTest, WrapOfAnEmptyReferenceGivesAnEmptyReferenceAndTouchesNothing) {
    for (const ManagerCase& m : managers()) {
        SCOPED_TRACE(m.type);
        startWith(m);
        HostCallRecorder host;
        EXPECT_EQ(raisedText([&] { EXPECT_FALSE(m.wrap(manager, ZORIService())); }), "");
        EXPECT_EQ(raisedText([&] { EXPECT_FALSE(manager->wrapObject(ZORIService())); }), "");
        EXPECT_EQ(host.operations(), std::vector<std::string>{});
        EXPECT_EQ(core->proxyCacheEntries(), 0u);
    }
}

}  // namespace
