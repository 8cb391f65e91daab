// The process and manager ties over the platform host, through the real managers: one
// reference count for every view, the end of tie and object at the last release through any
// view (and nothing that keeps them), the creators' one reference, construction that fails
// with nothing left behind, forwarding that passes results and errors on unchanged, and the
// tie's own answers to interface queries.
#include <ZOR/KAM/IKAMGlobalProcessDataInterface.h>
#include <ZOR/KAM/IKAMProxyCacheInterface.h>

#include <algorithm>
#include <functional>

#include "component/ComponentFixture.h"
#include "support/CoreWeakService.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

// Works on the fixture's manager, managerTie and record host. The helpers look at a tie from
// outside: through the calls its record logged, through the proxy attached to the record and
// through the core's cache.
class ProcessTieTest : public ComponentFixture {
  protected:
    // How often the object over record attached itself to it or let it go again.
    int proxyWrites(const DynamicRecord& record) {
        const auto ops = calls.operations(idOf(record));
        // Attaching and letting go are both logged as setKAMProxy, so 1 means attached and 2 means
        // attached and let go again.
        return static_cast<int>(std::count(ops.begin(), ops.end(), "setKAMProxy"));
    }
    // The value returned holds a counted reference for as long as it lives. Kept in a variable it
    // raises the tie's count by one; used within an expression it is gone at the end of the
    // statement. It is empty when nothing is attached.
    static ZORIService proxyOf(const DynamicRecord& record) {
        ZORIService proxy;
        EXPECT_TRUE(record->getKAMProxy(proxy).isOk());
        return proxy;
    }
    // Asks the core's cache directly, without the manager, which could wrap the record anew. Empty
    // when the cache knows no live object for the guid.
    ZORIService cached(const ZORUUID& guid) {
        return ZORSmartPointer<IKAMProxyCacheInterface>(coreService)->findProxy(guid);
    }
};

TEST_F(ProcessTieTest, ReferencesThroughDifferentViewsAddUpAndTheLastReleaseThroughAnyViewEndsAll) {
    AssembleRef object = create(u"Wing");
    // Held by the test itself, so the record can still be asked after the object has ended.
    const DynamicRecord record(object->getPFWObject());
    const ZORWeakReference weak(object);
    EXPECT_EQ(countOf(object), 1) << "the manager kept nothing; record and cache hold weakly";

    ZORSmartPointer<ZORITypeProviderInterface> types(object);
    {
        const ZORSmartPointer<ZORIServiceInfoInterface> info(object);
        const ZORSmartPointer<IKAMObjectInterface> plain(object);
        const ZORSmartPointer<IKAMOBXProcessInterface> process(object);
        const ZORIService attached = proxyOf(record);  // the kernel's view of the tie
        // object, types, info, plain, process and attached: six references through different
        // views, all in one count.
        EXPECT_EQ(countOf(object), 6);
        object.reset();
        EXPECT_EQ(countOf(types), 5);
    }
    // The end of the block dropped info, plain, process and attached, which takes the count from 5
    // to 1.
    EXPECT_EQ(countOf(types), 1);
    EXPECT_EQ(proxyWrites(record), 1) << "attached once, not yet let go";

    types.reset();  // the last reference, through the type-provider view
    // A weak reference tells the end of the tie without a pointer to it, which could no longer be
    // followed here.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(proxyWrites(record), 2) << "the object let go of its record once, as it ended";
    EXPECT_TRUE(proxyOf(record).isEmpty());
}

TEST_F(ProcessTieTest, AReleasedObjectIsKeptByNoRecordAndNoCache) {
    ZORUUID guid{};
    ZORInt64 firstId = 0;
    DynamicRecord record;
    {
        const AssembleRef object = create(u"Wing");
        guid = object->getGUID();
        firstId = object->getInstanceID();
        record = DynamicRecord(object->getPFWObject());
        // While the object lives, cache and record must name the same service. Without this check,
        // finding both empty after the block would prove nothing.
        EXPECT_EQ(cached(guid).getService(), proxyOf(record).getService());
    }
    EXPECT_TRUE(proxyOf(record).isEmpty());
    EXPECT_TRUE(cached(guid).isEmpty());

    // Wrapping the record again makes a new tie: nothing handed back the ended one.
    const AssembleRef again = manager->wrapAssembleProcess(record);
    ASSERT_TRUE(again);
    // Instance numbers rise with each tie made, so a larger one proves a new tie. Addresses would
    // not do, since a new tie may be given the memory of the ended one.
    EXPECT_GT(again->getInstanceID(), firstId);
    EXPECT_EQ(countOf(again), 1);
}

TEST_F(ProcessTieTest, TheManagerTieEndsWithItsLastReferenceOnceItsObjectsLetGoOfIt) {
    const ZORWeakReference weak(manager);
    {
        const AssembleRef object = create(u"Wing");
        // Both of the test's own references to the manager tie go, manager and managerTie, which
        // leaves the object as its holder.
        manager.reset();
        managerTie = ZORIService();
        EXPECT_FALSE(weak.expired()) << "the object holds its manager";
        // The object must also still work after its creator was let go, not merely exist.
        EXPECT_EQ(object->getTypeName(), u"Process::AssembleProcess");
    }
    // The end of the block released the object, and with it the last hold on the manager.
    EXPECT_TRUE(weak.expired());
}

TEST_F(ProcessTieTest, EveryViewAnswersOneInstanceNumberAndOneServiceName) {
    const AssembleRef object = create(u"Wing");
    // Each element is converted from a different view, so getService() enters the tie at a
    // different place every time. All of them must lead to the same number and name.
    const std::vector<ZORIService> objectViews = {
        object, ZORSmartPointer<ZORITypeProviderInterface>(object),
        ZORSmartPointer<ZORIServiceInfoInterface>(object),
        ZORSmartPointer<ZORIWeakReferenceSupportInterface>(object),
        proxyOf(object->getPFWObject())};
    for (const ZORIService& view : objectViews) {
        EXPECT_EQ(view.getService()->getInstanceID(), object->getInstanceID());
        EXPECT_EQ(view.getService()->getServiceName(), "ZOR.KAM.Quorvel:AssembleProcess");
    }
    const std::vector<ZORIService> managerViews = {
        manager, managerTie, ZORSmartPointer<ZORITypeProviderInterface>(manager),
        ZORSmartPointer<ZORIServiceInfoInterface>(manager)};
    for (const ZORIService& view : managerViews) {
        EXPECT_EQ(view.getService()->getInstanceID(), manager->getInstanceID());
        EXPECT_EQ(view.getService()->getServiceName(), "ZOR.KAM.Quorvel:AssembleProcessManager");
    }
    EXPECT_LT(manager->getInstanceID(), object->getInstanceID()) << "numbered as they were made";
}

TEST_F(ProcessTieTest, EveryCreatorHandsOutANewTieWithExactlyOneReference) {
    ZORIQuorvelServiceAccess* const access = accessOf(managerTie);
// The manager's count is read before the object tie is made, because the object will hold its
// manager and raise that count. The service name is the prefix with the type's name, such as
// ZOR.KAM.Quorvel:ModesProcess, and has Manager added for the manager tie.
#define CREATE(X)                                                                               \
    {                                                                                           \
        SCOPED_TRACE(#X);                                                                       \
        const ZORIService madeManager = access->create##X##ManagerTie(objectFactory);           \
        EXPECT_EQ(accessOf(madeManager)->compareReferenceCount(0), 1);                          \
        EXPECT_EQ(accessOf(madeManager)->getFactoryAccess(), &services);                        \
        EXPECT_EQ(madeManager.getService()->getServiceName(), "ZOR.KAM.Quorvel:" #X "Manager"); \
        const ZORIService madeObject = access->create##X##Tie(                                  \
            ZORSmartPointer<IKAMObjectManagerInterface>(madeManager), pfw.record(u"" #X), 0);   \
        EXPECT_EQ(accessOf(madeObject)->compareReferenceCount(0), 1);                           \
        EXPECT_EQ(accessOf(madeObject)->getFactoryAccess(), &services);                         \
        EXPECT_EQ(madeObject.getService()->getServiceName(), "ZOR.KAM.Quorvel:" #X);            \
    }
    QUORVEL_PERSISTENT_TYPES(CREATE)
#undef CREATE
}

TEST_F(ProcessTieTest, AValueLetGoEndsTheTieItHeld) {
    // The creators take the manager by its base interface, hence the conversion. It adds a
    // reference to the manager, not to the tie under test.
    const ZORSmartPointer<IKAMObjectManagerInterface> plainManager(manager);
    ZORIService made =
        accessOf(managerTie)->createAssembleProcessTie(plainManager, pfw.record(u"Wing"), 0);
    const ZORWeakReference weak(made);
    // Assigning an empty value drops the creator's one reference. Had the creator kept a second,
    // weak would not have expired.
    made = ZORIService();
    EXPECT_TRUE(weak.expired());
}

TEST_F(ProcessTieTest, AnImplementationThatCannotBeMadeLeavesNothingBehind) {
    const ZORSmartPointer<IKAMObjectManagerInterface> plainManager(manager);
    ZORIQuorvelServiceAccess* const access = accessOf(managerTie);
    // The first case fails at once: the empty braces stand for a null record, so there is nothing
    // yet to detach.
    EXPECT_EQ(raisedText([&] { access->createAssembleProcessTie(plainManager, {}, 0); }),
              "KAMObject::KAMObject(): Invalid Input! The reference to the PFW object is null");

    // Made, attached to its record, then refused: the record lets go of the tie again.
    Host::CoreSettings settings;
    settings.typeOptions[u"Process::AssembleProcess"] = {false, true};
    // Restarts the host with the new settings. The access fetched above dates from before this,
    // which is why the second case asks managerTie for it again.
    start(settings);
    // Makes initializeNew fail with a recognisable result, so the text raised can be compared with
    // that result's own text.
    calls.fail("initializeNew", ZORResult_19_0(5, "not now"));
    const DynamicRecord record = pfw.record(u"Wing");
    EXPECT_EQ(raisedText([&] {
                  accessOf(managerTie)
                      ->createAssembleProcessTie(
                          ZORSmartPointer<IKAMObjectManagerInterface>(manager), record, 0);
              }),
              ZORResult_19_0(5, "not now").toString(0, true));
    // One write to attach and one to let go. A count of 1 would mean that the record was left
    // pointing at a tie whose construction had failed.
    EXPECT_EQ(proxyWrites(record), 2);
    EXPECT_TRUE(proxyOf(record).isEmpty());
}

TEST_F(ProcessTieTest, ANewObjectThatFindsAnotherAttachedEndsUnseenAndThatOneIsAnswered) {
    Host::CoreSettings settings;
    // With the cache on, the manager could find the first object there. Without it the manager has
    // to ask the record, which is the step made to fail below.
    settings.proxyCache = false;
    start(settings);
    const AssembleRef first = create(u"Wing");
    const DynamicRecord record(first->getPFWObject());
    // Taken while the first object lives, so an equal number afterwards means that the second
    // object has given back its hold on the services.
    const int holders = services.holders();
    // The manager's look misses the attached object once; the new object's attach finds it.
    calls.fail("getKAMProxy", ZORResult_19_0(9, "not now"), idOf(record), 1);
    const AssembleRef again = manager->wrapAssembleProcess(record);
    // The caller gets the object attached first, so one record never shows two live objects here.
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(services.holders(), holders) << "the object made meanwhile has ended";
    EXPECT_EQ(proxyOf(record).getService()->getInstanceID(), first->getInstanceID());
    EXPECT_EQ(utf8(again->getName()), "Wing");
}

TEST_F(ProcessTieTest, AnObjectThatEndsLetsGoOfItsRecordButNotOfAnObjectAttachedSince) {
    AssembleRef object = create(u"Wing");
    const DynamicRecord record(object->getPFWObject());
    const ZORIService later = WeakTestService::make();
    // Replaces the object's attachment behind its back, as if another object had taken the record
    // over.
    ASSERT_TRUE(record->setKAMProxy(later).isOk());
    object.reset();
    // An object that cleared its record without checking whose proxy it holds would leave this
    // empty.
    EXPECT_EQ(proxyOf(record).getService(), later.getService());
}

TEST_F(ProcessTieTest, ForwardedOperationsReachTheObjectAndAnswerAsItDoes) {
    const AssembleRef object = create(u"Wing");
    // Borrowed from object. Values are set through the tie and read here, or the other way round,
    // so a call forwarded to the wrong operation cannot confirm itself.
    auto* implementation = objectOf<AssembleProcess>(object);
    ASSERT_NE(implementation, nullptr);

    EXPECT_EQ(object->getTypeName(), u"Process::AssembleProcess");
    EXPECT_EQ(object->getInterfaceName(), u"ZOR.KAM.IKAMAssembleProcess");
    EXPECT_EQ(object->getName(), u"Wing");
    EXPECT_TRUE(object->isDynamicObject());
    EXPECT_EQ(object->getGUID(), implementation->getGUID());

    object->setPartName(u"Flap");  // the type's own table
    EXPECT_EQ(implementation->getPartName(), u"Flap");
    EXPECT_TRUE(object->isSetPartName());
    // Raises the sequence from empty to one element, which shows that the added value reached the
    // object and that the sequence comes back through the tie.
    object->addToLoadScaleFactors(1.5);
    EXPECT_EQ(object->getLoadScaleFactors().length(), 1u);
    object->setRunMe(true);  // the process base's table
    EXPECT_TRUE(implementation->getRunMe());
    object->unsetRunMe();
    EXPECT_FALSE(object->isSetRunMe());

    // Read before the four reserved operations, which must leave both values as they are.
    const ZORUInt32 revision = object->getRevision();
    const ZORInt32 state = object->getState();
    object->reservedA();
    object->reservedB();
    object->reservedC();
    object->reservedD();
    EXPECT_EQ(object->getRevision(), revision);
    EXPECT_EQ(object->getState(), state);

    EXPECT_EQ(manager->getTypeName(), u"Process::AssembleProcess");
    EXPECT_EQ(manager->getObjectInterfaceName(), u"ZOR.KAM.IKAMAssembleProcess");
    // Opening by name finds the object already attached and answers with the same pointer, not
    // with a second tie.
    EXPECT_EQ(manager->openAssembleProcess(u"Wing", pfw.root).get(), object.get());
}

TEST_F(ProcessTieTest, AnErrorOfTheObjectReachesTheCallerUnchanged) {
    const AssembleRef object = create(u"Wing");
    auto* implementation = objectOf<AssembleProcess>(object);
    // 0x80000000 is 2147483648, one more than a signed 32-bit number can hold, and setRevision
    // refuses it. The call straight to the implementation gives the text to compare with.
    const std::string direct = raisedText([&] { implementation->setRevision(0x80000000ULL); });
    // Without an error from the direct call there would be nothing to compare the tie's error
    // with.
    ASSERT_FALSE(direct.empty());
    try {
        object->setRevision(0x80000000ULL);
        ADD_FAILURE() << "nothing raised";
    } catch (const ZORUserException_19& e) {
        EXPECT_EQ(e.what(), direct);
    }
}

// The tie's own answers; whatever it does not answer itself goes to the kernel's lookup.
TEST_F(ProcessTieTest, TheTieAnswersItsOwnViewsWithoutCountingAndLeavesTheRestToTheKernel) {
    const AssembleRef object = create(u"Wing");
    ZORIServiceInterface* const tie = object.get();
    void* chain = nullptr;
    ASSERT_EQ(tie->getInterface(InterfaceIdentity<IKAMAssembleProcessInterface>::uuid, &chain), 0);
    // The chain is one run of single inheritance, so the most derived interface and its bases
    // share this address. The table below reuses it as the expected answer.
    EXPECT_EQ(chain, static_cast<void*>(object.get()));

    // One row for each query with the answer and the pointer expected. Rows answered with 1 expect
    // null, because out is set to null before each query and a miss must not write to it.
    const struct {
        const char* what;
        ZORUUID iid;
        ZORInt32 answer;
        void* expected;
    } cases[] = {
        {"dependencies", InterfaceIdentity<IKAMDependenciesInterface>::uuid, 0, chain},
        {"object", InterfaceIdentity<IKAMObjectInterface>::uuid, 0, chain},
        {"dynamic object", InterfaceIdentity<IKAMDynamicObjectInterface>::uuid, 0, chain},
        {"process base", InterfaceIdentity<IKAMOBXProcessInterface>::uuid, 0, chain},
        {"raw implementation", kRawImplementationId, 0, objectOf<AssembleProcess>(object)},
        {"a manager interface", InterfaceIdentity<IKAMObjectManagerInterface>::uuid, 1, nullptr},
        {"first half of the object interface only",
         ZORUUID{InterfaceIdentity<IKAMObjectInterface>::uuid.hi, 1}, 1, nullptr},
        {"another type's interface", InterfaceIdentity<IKAMGlobalProcessDataInterface>::uuid, 1,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        void* out = nullptr;
        EXPECT_EQ(tie->getInterface(c.iid, &out), c.answer);
        EXPECT_EQ(out, c.expected);
    }
    void* types = nullptr;
    void* info = nullptr;
    void* weak = nullptr;
    EXPECT_EQ(tie->getInterface(InterfaceIdentity<ZORITypeProviderInterface>::uuid, &types), 0);
    EXPECT_EQ(tie->getInterface(InterfaceIdentity<ZORIServiceInfoInterface>::uuid, &info), 0);
    EXPECT_EQ(tie->getInterface(InterfaceIdentity<ZORIWeakReferenceSupportInterface>::uuid, &weak),
              0);
    // These views are bases of their own beside the object chain, so each must come back at a
    // different address. A lookup that returned the tie's start for all of them would fail here.
    EXPECT_NE(types, chain);
    EXPECT_NE(info, chain);
    EXPECT_NE(info, types);
    EXPECT_NE(weak, chain);
    // The pointers collected above are all borrowed; only object holds the tie.
    EXPECT_EQ(countOf(object), 1) << "no query counted a reference";

    // Asked through another view, the same answers.
    void* again = nullptr;
    // The void pointer came from the query for ZORIServiceInfoInterface, so it may be cast back to
    // that type and no other: the views lie at different addresses.
    static_cast<ZORIServiceInfoInterface*>(info)->getInterface(
        InterfaceIdentity<IKAMObjectInterface>::uuid, &again);
    EXPECT_EQ(again, chain);
}

TEST_F(ProcessTieTest, TheManagerTieAnswersItsChainAndNoObjectInterface) {
    ZORIServiceInterface* const tie = manager.get();
    for (const ZORUUID& iid : {InterfaceIdentity<IKAMExtensionObjectManagerInterface>::uuid,
                               InterfaceIdentity<IKAMObjectManagerInterface>::uuid,
                               InterfaceIdentity<IKAMAssembleProcessManagerInterface>::uuid}) {
        // Null before each query, so a pointer left from the interface before cannot pass for an
        // answer.
        void* out = nullptr;
        EXPECT_EQ(tie->getInterface(iid, &out), 0);
        EXPECT_EQ(out, static_cast<void*>(manager.get()));
    }
    void* out = nullptr;
    EXPECT_EQ(tie->getInterface(InterfaceIdentity<IKAMObjectInterface>::uuid, &out), 1);
    // For a manager tie the raw implementation is the manager object, not a process object.
    EXPECT_EQ(tie->getInterface(kRawImplementationId, &out), 0);
    EXPECT_EQ(out, accessOf(managerTie)->getImplementation());
    EXPECT_EQ(accessOf(managerTie)->compareReferenceCount(0), 2) << "managerTie and manager";
}

TEST_F(ProcessTieTest, TypesWithoutTheProcessBaseDoNotAnswerIt) {
    // GlobalProcessData needs a manager tie of its own type; the fixture's manager is for
    // AssembleProcess.
    const ZORIService madeManager =
        accessOf(managerTie)->createGlobalProcessDataManagerTie(objectFactory);
    const ZORIService made =
        accessOf(managerTie)
            ->createGlobalProcessDataTie(ZORSmartPointer<IKAMObjectManagerInterface>(madeManager),
                                         pfw.record(u"Data"), 0);
    void* out = nullptr;
    EXPECT_EQ(
        made.getService()->getInterface(InterfaceIdentity<IKAMOBXProcessInterface>::uuid, &out), 1);
    // The second query shows that the miss above is due to the interface asked for and not to a
    // tie that answers nothing.
    EXPECT_EQ(made.getService()->getInterface(
                  InterfaceIdentity<IKAMGlobalProcessDataInterface>::uuid, &out),
              0);
}

}  // namespace
