// The core service over a model, as the object core reaches it: the live object over a
// record, the type name of a record's object, and the model's name manager.
#include <ZOR/KAM/IKAMCoreAccessorInterface.h>
#include <ZOR/KAM/IKAMNameManagerInterface.h>
#include <ZOR/KAM/IKAMObjectFactoryInterface.h>
#include <ZOR/KAM/IKAMProxyCacheInterface.h>
#include <ZOR/PersistenceFW/CAEData/CAEData.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/PfwTestSupport.h"
#include "platform/host/StandInObject.h"
#include "platform/host/StartHost.h"
#include "support/CoreTestObject.h"
#include "support/PfwCallHooks.h"
#include "support/RaisedText.h"

using namespace ZOR;
using ZOR::Test::utf8;
using namespace ZOR::KAM;
using namespace ZOR::PersistenceFW::CAEData;
using Test::CoreTestObject;

namespace {

class CoreOverModel : public ::testing::Test {
  protected:
    static ZORInt64 id(const ZORIService& s) { return s ? s.getService()->getInstanceID() : 0; }

    using Dpo = ZORSmartPointer<IDynamicPersistentObjectInterface>;

    Dpo create(const ZORSmartPointer<IContainerInterface>& in, const ZORUString& name,
               bool container = false) {
        Dpo made;
        const DPOCreateRecord record{name, u"Process.AssembleProcess", u"Process::AssembleProcess"};
        ZORResult_19_0 r = container ? in->createDynamicPersistentObjectEx(record, made)
                                     : in->createDynamicPersistentObject(record, made);
        EXPECT_TRUE(r.isOk()) << r.toString(0, 1);
        return made;
    }
    // The name manager as the object core finds it: the object over a container's model.
    ZORSmartPointer<IKAMNameManagerInterface> nameManagerOf(
        const ZORSmartPointer<IContainerInterface>& container) {
        ZORSmartPointer<IPersistentObjectInterface> model;
        EXPECT_TRUE(container->getModel(model).isOk());
        return ZORSmartPointer<IKAMNameManagerInterface>(factory->getKAMObject(model));
    }

    Host::StartedHost host = Host::startHost();
    ZORSmartPointer<IContainerInterface> root{host.model};
    ZORSmartPointer<IKAMObjectFactoryInterface> factory{host.core};
    ZORSmartPointer<IKAMProxyCacheInterface> cache{host.core};
};

TEST_F(CoreOverModel, TheModelsObjectIsItsNameManager) {
    ZORSmartPointer<IContainerInterface> inner(create(root, u"inner", true));
    ZORSmartPointer<IKAMNameManagerInterface> names = nameManagerOf(inner);
    ASSERT_TRUE(names);
    EXPECT_EQ(nameManagerOf(root)->getInstanceID(), names->getInstanceID()) << "one per model";
    EXPECT_TRUE(ZORSmartPointer<IKAMModelInterface>(ZORIService(names.get())));
}

// Generated names never repeat and never meet a name given by hand anywhere in the model,
// since the name manager is not told the container.
// The host's objects of other components, as walks over the model meet them: the model's own
// object at the top and a stand-in load event inside it. Each answers its identity over its
// record, is never in the trash bin, follows its record's working-set answer, ignores
// notifications and raises, naming itself, for what it does not offer.
TEST_F(CoreOverModel, TheModelsObjectAndAStandInAnswerWhatWalksAskOfEveryObject) {
    const ZORSmartPointer<IKAMLoadEventInterface> event =
        Host::StandIn<IKAMLoadEventInterface>::create(u"Gravity", root);
    const struct {
        const char* what;
        ZORSmartPointer<IKAMObjectInterface> object;
        ZORSmartPointer<IPersistentObjectInterface> record;
        const char* name;
        const char* typeName;
        const char* unoffered;
    } cases[] = {
        {"model", ZORSmartPointer<IKAMObjectInterface>(factory->getKAMObject(host.model)),
         ZORSmartPointer<IPersistentObjectInterface>(host.model), "Model", "Simulation::Model",
         "ModelObject::getOID - the model's object does not offer this operation"},
        {"load event", ZORSmartPointer<IKAMObjectInterface>(event),
         ZORSmartPointer<IKAMObjectInterface>(event)->getPFWObject(), "Gravity", "Loads::LoadEvent",
         "StandIn<LoadEvent>::getOID - the host's stand-in does not offer this operation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.object);
        ZORUUID guid;
        ASSERT_TRUE(c.record->getGUID(guid).isOk());
        EXPECT_EQ(utf8(c.object->getName()), c.name);
        EXPECT_EQ(utf8(c.object->getTypeName()), c.typeName);
        EXPECT_EQ(c.object->getGUID(), guid);
        EXPECT_EQ(c.object->getPFWObject().get(), c.record.get());
        EXPECT_EQ(c.object->getPersistentObject().get(), c.record.get());
        EXPECT_FALSE(c.object->isInTrashBin());
        EXPECT_TRUE(c.object->isWorkingSetObject());
        ASSERT_TRUE(Pfw::setWorkingSet(c.record, false).isOk());
        EXPECT_FALSE(c.object->isWorkingSetObject());
        c.object->receiveNotification(c.record, 5, true);
        EXPECT_EQ(ZOR::Test::raisedText([&] { c.object->getOID(); }), c.unoffered);
    }
    EXPECT_EQ(ZOR::Test::raisedText([&] { cases[0].object->getInterfaceName(); }),
              "ModelObject::getInterfaceName - the model's object does not offer this operation");
}

TEST_F(CoreOverModel, GeneratedNamesAreUniqueInTheModel) {
    ZORSmartPointer<IContainerInterface> inner(create(root, u"inner", true));
    ZORSmartPointer<IKAMNameManagerInterface> names = nameManagerOf(inner);
    ASSERT_TRUE(names);
    const ZORUString first = names->generateName(19, u"");
    EXPECT_FALSE(first.isEmpty());
    // Whatever the manager would draw next, give it by hand in another container first.
    const std::string firstText = utf8(first);
    const std::string prefix = firstText.substr(0, firstText.rfind('_') + 1);
    create(inner, ZORUString::fromUTF8(prefix + "2"));

    std::set<std::string> drawn{firstText};
    for (int i = 0; i < 5; ++i) {
        const std::string name = utf8(names->generateName(19, u""));
        EXPECT_TRUE(drawn.insert(name).second) << name << " drawn twice";
        EXPECT_NE(name, prefix + "2") << "drew a name given by hand";
    }
    EXPECT_FALSE(drawn.contains(utf8(names->generateName(0, u""))));
    EXPECT_EQ(utf8(names->generateName(19, u"Assembly")), "Assembly_1");
}

// The live object over a record: the one attached to it, else the one the proxy cache
// holds for its GUID; never one that has ended.
TEST_F(CoreOverModel, GetKAMObjectAnswersTheLiveObjectOverARecord) {
    Dpo attached = create(root, u"attached"), cached = create(root, u"cached");
    std::atomic<int> ended{0};
    ZORIService onRecord =
        CoreTestObject::make(ZORSmartPointer<IPersistentObjectInterface>(attached), &ended);
    ZORIService inCache =
        CoreTestObject::make(ZORSmartPointer<IPersistentObjectInterface>(cached), &ended);
    ASSERT_TRUE(attached->setKAMProxy(onRecord).isOk());
    cache->addProxy(inCache);

    // The same service, through whichever view it hands out.
    EXPECT_EQ(id(factory->getKAMObject(attached)), id(onRecord));
    EXPECT_EQ(id(factory->getKAMObject(cached)), id(inCache));
    EXPECT_TRUE(factory->getKAMObject(create(root, u"bare")).isEmpty());
    EXPECT_TRUE(factory->getKAMObject(ZORIService()).isEmpty());

    onRecord = ZORIService();
    inCache = ZORIService();
    EXPECT_EQ(ended, 2) << "the record or the cache kept an object alive";
    EXPECT_TRUE(factory->getKAMObject(attached).isEmpty());
    EXPECT_TRUE(factory->getKAMObject(cached).isEmpty());
}

TEST_F(CoreOverModel, TypeNameOfARecordsObjectIsItsClassName) {
    EXPECT_EQ(utf8(factory->getTypeNameOf(create(root, u"a"))), "Process::AssembleProcess");
    EXPECT_EQ(utf8(factory->getTypeNameOf(host.model)), "Simulation::Model");
    EXPECT_TRUE(factory->getTypeNameOf(ZORIService()).isEmpty());
}

// Managers and makers of object types are the host's: the factory answers what the host
// registered and raises for a type it cannot make.
TEST_F(CoreOverModel, ManagersAndMakersComeFromTheHost) {
    EXPECT_TRUE(factory->getObjectManager(u"Process::AssembleProcess").isEmpty());
    ZORIService manager = CoreTestObject::make({});
    host.coreService->setManagerLookup([&](const ZORUString& type) {
        return type == u"Process::AssembleProcess" ? manager : ZORIService();
    });
    EXPECT_EQ(id(factory->getObjectManager(u"Process::AssembleProcess")), id(manager));
    EXPECT_TRUE(factory->getObjectManager(u"Process::ModesProcess").isEmpty());

    try {
        factory->createKAMObject(u"Test::Unregistered", u"x", root);
        ADD_FAILURE() << "made an object of a type nobody registered";
    } catch (const ZORUserException_19& e) {
        EXPECT_NE(e.what().find("Test::Unregistered"), std::string::npos);
    }
    host.coreService->registerObjectMaker(u"Test::Made", [&](const ZORUString& name,
                                                             const ZORIService& container) {
        ZORSmartPointer<IContainerInterface> in(container);
        return CoreTestObject::make(ZORSmartPointer<IPersistentObjectInterface>(create(in, name)));
    });
    ZORSmartPointer<IKAMCoreObjectInterface> made(
        factory->createKAMObject(u"Test::Made", u"made", root));
    ZORUString name;
    ASSERT_TRUE(made->getPFWObject()->getName(name).isOk());
    EXPECT_EQ(utf8(name), "made");
}

// Tests steer the core through the host's call hooks: every operation reports itself in
// the order it runs, and an injected failure is answered or raised.
TEST_F(CoreOverModel, CallsReportThemselvesAndFailOnDemand) {
    ZOR::Test::HostCallRecorder hooks;
    const ZORInt64 core = host.core.getService()->getInstanceID();
    Dpo record = create(root, u"r");
    hooks.clearCalls();
    EXPECT_TRUE(factory->getKAMObject(record).isEmpty());
    // The class name last: the record of an extension-data store gets a new store.
    EXPECT_EQ(hooks.operations(),
              (std::vector<std::string>{"getKAMObject", "getKAMProxy", "getGUID", "getClassName"}));
    EXPECT_EQ(hooks.operations(core), (std::vector<std::string>{"getKAMObject"}));

    hooks.fail("getKAMObject", ZORResult_19_0(7, "injected"), core, 1);
    try {
        factory->getKAMObject(record);
        ADD_FAILURE() << "the injected failure was not raised";
    } catch (const ZORUserException_19& e) {
        EXPECT_EQ(e.what(), "injected");
    }
    EXPECT_TRUE(factory->getKAMObject(record).isEmpty()) << "the failure was for one call";

    hooks.fail("getTypeOptions", ZORResult_19_0(8, "no options"), core);
    bool first = false, second = false;
    EXPECT_EQ(ZORSmartPointer<IKAMCoreAccessorInterface>(host.core)
                  ->getTypeOptions(u"Process::AssembleProcess", first, second)
                  .getCode(),
              8);
}

}  // namespace
