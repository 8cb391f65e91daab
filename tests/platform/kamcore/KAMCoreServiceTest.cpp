// The core service as the object core meets it: one service with every view, switches fixed
// by the host, a proxy cache that holds objects weakly, and a dependency manager.
#include <ZOR/KAM/IKAMCoreAccessorInterface.h>
#include <ZOR/KAM/IKAMDependencyManagerInterface.h>
#include <ZOR/KAM/IKAMNameManagerInterface.h>
#include <ZOR/KAM/IKAMObjectFactoryInterface.h>
#include <ZOR/KAM/IKAMProxyCacheInterface.h>
#include <ZOR/KAM/IKAMStatusInterface.h>
#include <ZOR/KAM/IKAMUtilityInterface.h>
#include <ZOR/Services/TypeRegistry/ITypeRegistryInterface.h>
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "platform/PfwTestSupport.h"
#include "platform/kamcore/KAMCore.h"
#include "platform/persistence/PfwHost.h"
#include "support/CoreWeakService.h"
#include "support/CountingService.h"

using namespace ZOR;
using ZOR::Test::utf8;
using namespace ZOR::KAM;
using Host::CoreSettings;
using Host::KAMCoreService;
using Test::WeakTestService;

namespace {

// Building the smart pointer from the core is itself the view query. Equal instance IDs then show
// that the view belongs to the same service and not to a helper beside it. The ASSERT returns from
// this function only, so a missing view is reported by name and the caller goes on to the next
// one.
template <class I>
void expectView(const ZORIService& core, ZORInt64 id) {
    ZORSmartPointer<I> view(core);
    ASSERT_TRUE(view) << InterfaceIdentity<I>::name;
    EXPECT_EQ(view->getInstanceID(), id) << InterfaceIdentity<I>::name;
    EXPECT_EQ(view->getServiceName(), "ZOR.KAM.KAMCore");
}

TEST(KAMCore, OneServiceOffersEveryView) {
    ZORIService core = KAMCoreService::create({}, ZORIService());
    // Read from the base service before any view is asked for, so each view is compared with the
    // same independent value.
    const ZORInt64 id = core.getService()->getInstanceID();
    expectView<IKAMObjectFactoryInterface>(core, id);
    expectView<IKAMProxyCacheInterface>(core, id);
    expectView<IKAMCoreAccessorInterface>(core, id);
    expectView<IKAMDependencyManagerInterface>(core, id);
    expectView<IKAMStatusInterface>(core, id);
    expectView<IKAMUtilityInterface>(core, id);
    expectView<IKAMObjectListFactoryInterface>(core, id);
    expectView<Services::TypeRegistry::ITypeRegistryInterface>(core, id);
    expectView<Util::SystemUtils::ZORIFileUtilsInterface>(core, id);
    expectView<Util::SystemUtils::ZORIPathUtilsInterface>(core, id);

    // The services that the accessor hands out must be the core again, so they are held to the
    // same ID.
    ZORSmartPointer<IKAMCoreAccessorInterface> accessor(core);
    expectView<Services::TypeRegistry::ITypeRegistryInterface>(accessor->getTypeRegistry(), id);
    expectView<Util::SystemUtils::ZORIPathUtilsInterface>(accessor->getSystemUtilities(), id);

    // The name manager is the model's, not the core's.
    try {
        // The conversion raises by itself; FAIL is reached only when the view was answered after
        // all.
        ZORSmartPointer<IKAMNameManagerInterface> names(core);
        FAIL() << "the core answered a view it does not offer";
    } catch (const ZORSystemException_19& e) {
        EXPECT_EQ(e.getCode(), 2010000001);
    }
}

// Each switch is the host's: the table's settings change what the core answers.
TEST(KAMCore, SwitchesAreTheHostSettings) {
    struct Case {
        const char* name;
        CoreSettings settings;
    };
    CoreSettings off;
    off.automaticNaming = off.proxyCache = off.proxyAttach = false;
    off.brokenAllowed = off.initializeNewRecords = false;
    off.resultOrigin = -5;
    off.traceLevel = -1;
    CoreSettings typed;
    // The default pair and the pair for AssembleProcess are opposite in both values, so an answer
    // taken from the wrong one fails twice.
    typed.defaultTypeOptions = {true, false};
    typed.typeOptions[u"Process::AssembleProcess"] = {false, true};
    typed.timeStampOnCreate.insert(u"Process::AssembleProcess");

    for (const Case& c : {Case{"defaults", {}}, Case{"off", off}, Case{"typed", typed}}) {
        SCOPED_TRACE(c.name);
        const CoreSettings& s = c.settings;
        ZORIService core = KAMCoreService::create(s, ZORIService());
        ZORSmartPointer<IKAMCoreAccessorInterface> accessor(core);
        ZORSmartPointer<IKAMObjectFactoryInterface> factory(core);
        ZORSmartPointer<IKAMDependencyManagerInterface> dependencies(core);
        ZORSmartPointer<IKAMStatusInterface> status(core);
        EXPECT_EQ(accessor->isAutomaticNaming(), s.automaticNaming);
        EXPECT_EQ(accessor->isProxyCacheEnabled(), s.proxyCache);
        EXPECT_EQ(accessor->isProxyAttachEnabled(), s.proxyAttach);
        EXPECT_EQ(accessor->getResultOrigin(), s.resultOrigin);
        EXPECT_EQ(factory->getTraceLevel(), s.traceLevel);
        // Asked with an empty service, so the answer can come from the setting alone.
        EXPECT_EQ(dependencies->canSetBroken(ZORIService()), s.brokenAllowed);
        EXPECT_EQ(status->notifyObjectCreated(), s.initializeNewRecords);
        // In the typed case the set holds AssembleProcess and the answer must be true, while
        // ModesProcess must stay false in each case.
        EXPECT_EQ(accessor->onDPOCreated(u"Process::AssembleProcess"),
                  s.timeStampOnCreate.contains(u"Process::AssembleProcess"));
        EXPECT_FALSE(accessor->onDPOCreated(u"Process::ModesProcess"));

        for (const char16_t* type : {u"Process::AssembleProcess", u"Process::ModesProcess"}) {
            // The first value starts as the opposite of the default, so a call that leaves it
            // untouched fails for a type that gets the default. In the typed case ModesProcess
            // starts at false, true and must come back as true, false.
            bool first = !s.defaultTypeOptions.first, second = true;
            ASSERT_TRUE(accessor->getTypeOptions(type, first, second).isOk());
            // A type's own entry replaces the default pair as a whole; the two are not merged.
            auto it = s.typeOptions.find(type);
            const Host::TypeOptions want =
                it == s.typeOptions.end() ? s.defaultTypeOptions : it->second;
            EXPECT_EQ(first, want.first);
            EXPECT_EQ(second, want.second);
        }
    }
}

// Objects the cache is given, with the GUIDs of their records as the host reads them.
class ProxyCache : public ::testing::Test {
  protected:
    ProxyCache() {
        // The reader knows an object by its address. Answering false means that the record cannot
        // be read, which is how a test presents an object without a GUID.
        impl->setGuidReader([this](const ZORIService& object, ZORUUID& guid) {
            auto it = guids.find(object.getService());
            if (it == guids.end()) return false;
            guid = it->second;
            return true;
        });
    }
    // The map keeps a bare address and no reference, so the returned reference is the object's
    // only one. If a later object is made at the address of an ended one, the assignment
    // overwrites the old GUID.
    ZORIService object(ZORUUID guid) {
        ZORIService made = WeakTestService::make(&ended);
        guids[made.getService()] = guid;
        return made;
    }
    // The cast is valid only for services made by WeakTestService.
    static ZORInt32 count(const ZORIService& s) {
        return static_cast<WeakTestService*>(s.getService())->referenceCount();
    }

    // The order of these members matters. The counter and the map come before the core, so they
    // are still there when the core goes, and the reader reaches the map through the fixture. The
    // raw pointer and the cache view are initialised from the core and must follow it.
    std::atomic<int> ended{0};
    std::map<ZORIServiceInterface*, ZORUUID> guids;
    ZORIService core = KAMCoreService::create({}, ZORIService());
    KAMCoreService* impl = KAMCoreService::from(core);
    ZORSmartPointer<IKAMProxyCacheInterface> cache{core};
};

TEST_F(ProxyCache, FindsALiveObjectWithoutKeepingIt) {
    const ZORUUID guid{1, 2};
    ZORIService obj = object(guid);
    cache->addProxy(obj);
    // The one reference is obj; a cache holding the object strongly would make it 2.
    EXPECT_EQ(count(obj), 1) << "the cache counted the object";
    {
        // The scope ends the reference that the lookup gave out. Without it the count would stay
        // at 2, and resetting obj below would not end the object.
        ZORIService found = cache->findProxy(guid);
        EXPECT_EQ(found.getService(), obj.getService());
        EXPECT_EQ(count(obj), 2);
    }
    // Differs from the stored GUID in its second value only, so the lookup has to compare both.
    EXPECT_TRUE(cache->findProxy(ZORUUID{1, 3}).isEmpty());

    obj = ZORIService();
    EXPECT_EQ(ended, 1) << "the cache kept the object alive";
    EXPECT_TRUE(cache->findProxy(guid).isEmpty()) << "the cache handed out an ended object";
    EXPECT_EQ(impl->proxyCacheEntries(), 0u) << "the ended entry stayed";
}

TEST_F(ProxyCache, ALaterObjectOfTheSameRecordReplacesTheEntry) {
    const ZORUUID guid{7, 7};
    // Both objects stay alive, so the first entry gives way to the second and not to the end of
    // its object.
    ZORIService first = object(guid), second = object(guid);
    cache->addProxy(first);
    cache->addProxy(second);
    EXPECT_EQ(cache->findProxy(guid).getService(), second.getService());
    EXPECT_EQ(impl->proxyCacheEntries(), 1u);
}

TEST_F(ProxyCache, EndedEntriesDoNotPileUp) {
    // Each object is a temporary that ends with its statement, before the next is added. The 1000
    // GUIDs all differ, so no entry replaces another, and only dropping ended entries keeps the
    // number below the bound. The bound leaves room for some to linger between cleanups.
    for (ZORUInt64 i = 1; i <= 1000; ++i) cache->addProxy(object(ZORUUID{i, i}));
    EXPECT_EQ(ended, 1000);
    EXPECT_LT(impl->proxyCacheEntries(), 200u);
}

TEST_F(ProxyCache, RefusesWhatItCannotKeyOrHoldWeakly) {
    // Gives the text of the refusal, or a text that holds none of the words searched for below. An
    // exception of another type passes through and fails the test.
    auto raises = [&](const ZORIService& s) {
        try {
            cache->addProxy(s);
        } catch (const ZORUserException_19& e) {
            return e.what();
        }
        return std::string("nothing raised");
    };
    EXPECT_NE(raises(ZORIService()).find("empty"), std::string::npos);
    // Made without the fixture's helper, so the map has no GUID for it and the reader answers
    // false.
    ZORIService unknown = WeakTestService::make();
    EXPECT_NE(raises(unknown).find("GUID"), std::string::npos);

    ZOR::Test::CountingService counted;  // supports no weak references
    ZORIService strong(&counted);
    // With a GUID on record, the missing weak support is the only ground left for refusing.
    guids[&counted] = ZORUUID{9, 9};
    EXPECT_NE(raises(strong).find("weakly"), std::string::npos);
    // Only the strong reference above counts: the refused call kept none.
    EXPECT_EQ(counted.count(), 1);
    EXPECT_EQ(impl->proxyCacheEntries(), 0u);
}

// Threads enter, find and let go of their objects while others do the same: the cache
// never hands out an object that has ended (ASan sees any use of a freed one).
TEST(ProxyCacheThreads, LookupsRaceWithEndingObjects) {
    ZORIService core = KAMCoreService::create({}, ZORIService());
    KAMCoreService* impl = KAMCoreService::from(core);
    ZORSmartPointer<IKAMProxyCacheInterface> cache(core);
    // Each object's GUID is its own address, read the way the host reads any object's.
    impl->setGuidReader([](const ZORIService& o, ZORUUID& g) {
        // Uses nothing but its arguments, so the threads can run it at the same time without a
        // lock. It is set before the first thread starts.
        g = ZORUUID{0, reinterpret_cast<ZORUInt64>(o.getService())};
        return true;
    });
    std::atomic<int> ended{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                ZORIService mine = WeakTestService::make(&ended);
                // Taken while the object is held, because the address is needed again after the
                // reference is gone.
                const ZORUUID guid{0, reinterpret_cast<ZORUInt64>(mine.getService())};
                cache->addProxy(mine);
                // This thread still holds the object, so its address cannot have been reused and
                // the lookup must find exactly this one.
                EXPECT_EQ(cache->findProxy(guid).getService(), mine.getService());
                mine = ZORIService();
                // Another thread may already have made a new object at the same address.
                ZORIService after = cache->findProxy(guid);
                // An empty answer is as right as a new object here; only an object with another
                // address would be wrong.
                if (after) {
                    EXPECT_EQ(guid.lo, reinterpret_cast<ZORUInt64>(after.getService()));
                }
            }
        });
    // The counter and the cache are captured by reference, so the threads must finish first. By
    // then each has let go of its objects, and 4 times 500 gives exactly 2000 ended.
    for (auto& th : threads) th.join();
    EXPECT_EQ(ended, 2000);
}

TEST_F(ProxyCache, CountsTheLookupOutcomes) {
    // States 0, 1 and 2 are counted one, two and three times under their own index; 17 is counted
    // under index 3.
    for (ZORInt32 state : {0, 1, 1, 2, 2, 2, 17}) cache->setState(state);
    EXPECT_EQ(impl->proxyLookupOutcomes(0), 1);
    EXPECT_EQ(impl->proxyLookupOutcomes(1), 2);
    EXPECT_EQ(impl->proxyLookupOutcomes(2), 3);
    EXPECT_EQ(impl->proxyLookupOutcomes(3), 1);
}

class DependencyManager : public ::testing::Test {
  protected:
    static std::vector<ZORUUID> list(const ZORSequence<ZORUUID>& s) { return {s.begin(), s.end()}; }
    ZORIService core = KAMCoreService::create({}, ZORIService());
    KAMCoreService* impl = KAMCoreService::from(core);
    ZORSmartPointer<IKAMDependencyManagerInterface> dm{core};
    const ZORUUID a{0, 1}, b{0, 2}, c{0, 3}, d{1, 0};
};

TEST_F(DependencyManager, KeepsTheGraphByGuidAndCountsEachChange) {
    ZORSequence<ZORUUID> targets;
    // Appended as c, then b, while the list is expected back as b, c: the answer is ordered by
    // GUID and not by insertion.
    targets.append(c);
    targets.append(b);
    dm->addDependencies(a, targets);
    dm->addDependency(b, c);
    // Three edges give three numbers: a to c, a to b and b to c. The call with two targets counts
    // each edge, not the call.
    EXPECT_EQ(dm->getCurrentChangeNumber(), 3);
    dm->addDependency(a, b);     // stands already
    dm->removeDependency(c, a);  // never stood
    EXPECT_EQ(dm->getCurrentChangeNumber(), 3) << "no change, no new number";

    EXPECT_EQ(list(dm->getDependencies(a)), (std::vector<ZORUUID>{b, c}));
    EXPECT_EQ(list(dm->getDependents(c)), (std::vector<ZORUUID>{a, b}));
    EXPECT_TRUE(list(dm->getDependencies(d)).empty());

    // Takes away two edges, so the number goes from 3 to 5. The edge from b to c stands, which
    // leaves b as the only dependent of c.
    dm->removeDependencies(a, targets);
    EXPECT_TRUE(list(dm->getDependencies(a)).empty());
    EXPECT_EQ(list(dm->getDependents(c)), (std::vector<ZORUUID>{b}));
    EXPECT_EQ(dm->getCurrentChangeNumber(), 5);
}

TEST_F(DependencyManager, SubmitsDependentsOnceEvenAroundALoop) {
    dm->addDependency(b, a);
    dm->addDependency(c, b);
    dm->addDependency(a, c);  // a loop: a <- b <- c <- a
    dm->addDependency(d, a);

    // Without the recursive flag only the objects that depend on a directly are submitted, b and
    // d; c depends on b and is left out.
    dm->submitDependents(a, false);
    std::vector<ZORUUID> direct;
    for (const auto& s : impl->submissions()) direct.push_back(s.guid);
    EXPECT_EQ(direct, (std::vector<ZORUUID>{b, d}));

    dm->submitDependents(a, true);
    // The log keeps the 2 submissions of the first call and gains 3. The walk goes level by level:
    // b and d, then c through b. From c it would come back to a, where it started, and stops.
    // Going depth first would put d last instead of c.
    EXPECT_EQ(impl->submissions().size(), 5u) << "b, d, then c once; a itself never";
    EXPECT_EQ(impl->submissions().back().guid, c);
    EXPECT_EQ(dm->getCounter(), 5);
}

TEST_F(DependencyManager, LogsSubmissionsSettingsAndTraceLines) {
    const ZORInt64 before = dm->getCurrentChangeNumber();
    dm->submit(a, true, false);
    dm->submit(b, false, true);
    dm->notify();
    // Two submissions and one notification each move the number by one.
    EXPECT_EQ(dm->getCurrentChangeNumber(), before + 3);
    ASSERT_EQ(impl->submissions().size(), 2u);
    // The two flags are opposite in each submission, so swapping them on the way into the log
    // would show.
    EXPECT_TRUE(impl->submissions()[0].first);
    EXPECT_FALSE(impl->submissions()[0].option);
    EXPECT_FALSE(impl->submissions()[1].first);
    EXPECT_TRUE(impl->submissions()[1].option);
    // The index starts at 0, so 1 is the submission of b. An index past the end gives an empty
    // text and raises nothing.
    EXPECT_NE(utf8(dm->getInfoFor(1)).find(b.toString()), std::string::npos);
    EXPECT_TRUE(dm->getInfoFor(2).isEmpty());
    EXPECT_NE(utf8(dm->getInfo()).find("submitted: 2"), std::string::npos);

    dm->setOption(true);
    dm->setMode(true);
    EXPECT_TRUE(dm->getOption());
    EXPECT_TRUE(impl->mode());
    EXPECT_EQ(impl->notifications(), 1);

    const ZORUUID guid{5, 6};
    ZORIService obj = WeakTestService::make();
    // Knows obj alone, so the second traced object stays unreadable. It holds local variables by
    // reference and must not be called once this test body has ended.
    impl->setGuidReader([&](const ZORIService& o, ZORUUID& g) {
        if (o.getService() != obj.getService()) return false;
        g = guid;
        return true;
    });
    dm->trace(obj, u"setStaleState() called. Setting state to STALE on ");
    dm->trace(WeakTestService::make(), u"second");
    const auto lines = impl->traceLines();
    // The object without a readable record still gets its line, with an empty GUID in place of its
    // own.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].guid, guid);
    EXPECT_EQ(utf8(lines[0].text), "setStaleState() called. Setting state to STALE on ");
    EXPECT_EQ(lines[1].guid, ZORUUID{}) << "an object without a readable record";
}

// The query's values reach the host's view as they came, and the host's answer goes back.
TEST(KAMCore, TheDependencyManagersQueryKeepsItsSevenValuesAndAnswersTheHostsValue) {
    CoreSettings settings;
    // A negative value cannot be mistaken for one of the arguments, which run from 10 to 16.
    settings.queryAnswer <<= ZORInt64(-42);
    ZORIService core = KAMCoreService::create(settings, ZORIService());
    ZORSmartPointer<IKAMDependencyManagerInterface> dm{core};
    ZORAny_19_0 values[7];
    // Seven different values, so a dropped or exchanged position is seen at its index.
    for (ZORInt32 i = 0; i < 7; ++i) values[i] <<= ZORInt32(10 + i);
    const ZORAny_19_0 answer =
        dm->query(values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
    ZORInt64 answered = 0;
    // Extraction answers false when the value does not have the requested type, so this checks the
    // type before the number is compared.
    ASSERT_TRUE(answer >>= answered);
    EXPECT_EQ(answered, -42);

    const auto queries = KAMCoreService::from(core)->queries();
    ASSERT_EQ(queries.size(), 1u);
    for (ZORInt32 i = 0; i < 7; ++i) {
        ZORInt32 seen = 0;
        ASSERT_TRUE(queries[0][i] >>= seen) << i;
        EXPECT_EQ(seen, 10 + i) << i;
    }
}

TEST(KAMCore, TypeRegistryAndDisplayNamesAgree) {
    ZORIService core = KAMCoreService::create({}, ZORIService());
    ZORSmartPointer<Services::TypeRegistry::ITypeRegistryInterface> registry(core);
    ZORSmartPointer<IKAMUtilityInterface> utility(core);
    // An ID must be nonzero, the same each time its name is asked for, and different for another
    // name.
    const ZORUInt32 assembly = registry->getTypeID(u"Simulation.Assembly");
    EXPECT_NE(assembly, 0u);
    EXPECT_EQ(registry->getTypeID(u"Simulation.Assembly"), assembly);
    EXPECT_NE(registry->getTypeID(u"Simulation.VirtualConnector"), assembly);
    // The display name is the part after the dot; a name without one is shown whole.
    EXPECT_EQ(utf8(utility->getDisplayName(assembly)), "Assembly");
    EXPECT_EQ(utf8(utility->getDisplayName(registry->getTypeID(u"Plain"))), "Plain");
    // Counts up from 1 to the first ID without a type name. Such an ID is displayed as its decimal
    // number.
    ZORUInt32 unknown = 1;
    while (!Pfw::typeNameFor(unknown).isEmpty()) ++unknown;
    EXPECT_EQ(utf8(utility->getDisplayName(unknown)), std::to_string(unknown));
}

}  // namespace
