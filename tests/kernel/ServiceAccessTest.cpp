// The kernel's service-object base and its aggregation support: one reference count for all
// views, the end through the virtual destructor at the last release, instance numbers in
// construction order, weak references, the attach answer, lookups through the factory
// access; aggregates made on demand through the object's callbacks and kept.
#include <ZOR/ZORServiceAccess_19_0.h>
#include <ZOR/ZORServiceAggregates_19_0.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/FactoryAccess.h"
#include "platform/kernel/KernelHost.h"

using namespace ZOR;

namespace {

// The query for this id is the odd one out: it answers 0 and leaves the out pointer null, because
// its effect is on the reference count. An answer of 0 from getInterface is therefore no proof
// that a pointer was handed back.
constexpr ZORUUID kAttachId{0x502ec472598d3022ULL, 0x86436f0150af342eULL};

// A service object over the kernel's base; *ended counts its ends. With takeTemporary its
// constructor takes a service value of itself and lets it go again.
class Probe : public ZORServiceAccess_19_0 {
  public:
    explicit Probe(int* ended, ZORIFactoryAccess* access = nullptr, bool takeTemporary = false)
        : ZORServiceAccess_19_0(access, false), m_ended(ended) {
        if (takeTemporary) {
            // The order of the two locals matters. Without the hold, the temporary's release would
            // take the count from 1 to 0 and end an object still under construction. The temporary
            // is declared later, so it goes first: 2 to 1, and then the hold gives back its own
            // count without ending the object.
            const ConstructionHold hold(*this);
            const ZORIService temporary = getZORIService();
            countDuringConstruction = compareReferenceCount(0);
        }
    }
    ~Probe() override { ++*m_ended; }

    std::string getServiceName() override { return "ZOR.Test:Probe"; }
    void* getImplementation() override { return nullptr; }

    // The object can be counted through more than one base, so the cast picks the view by hand;
    // weakView() gives the other one.
    ZORIService value() { return ZORIService(static_cast<ZORIServiceAccess*>(this)); }
    ZORIWeakReferenceSupportInterface* weakView() { return this; }

    // Stays at -1 unless the constructor ran with takeTemporary, so a skipped measurement can't
    // pass for a count of 0.
    ZORInt32 countDuringConstruction = -1;

  private:
    int* m_ended;
};

TEST(ServiceAccess, ViewsShareOneCountAndTheLastReleaseEndsTheObjectOnce) {
    int ended = 0;
    auto* probe = new Probe(&ended);
    EXPECT_EQ(probe->compareReferenceCount(0), 0) << "a new object counts no reference";
    {
        // Three values made by three roads raise one shared count to 3. Emptying a and c leaves 1,
        // held by b through the weak-reference view, so the end of the scope is the last release.
        ZORIService a = probe->value();
        ZORIService b(probe->weakView());
        ZORIService c = probe->getZORIService();
        EXPECT_EQ(probe->compareReferenceCount(0), 3);
        // compareReferenceCount returns a difference, not a yes or no: 3 counted less 1 given is
        // 2.
        EXPECT_EQ(probe->compareReferenceCount(1), 2) << "the count less the value";
        a = ZORIService();
        c = ZORIService();
        EXPECT_EQ(ended, 0);
    }
    EXPECT_EQ(ended, 1) << "the release through the weak-reference view was the last";
}

TEST(ServiceAccess, AReleaseWithoutAPlaceToHandBackEndsTheObjectItself) {
    int ended = 0;
    auto* probe = new Probe(&ended);
    probe->addReference();
    // With no pointer through which the caller could receive the object and end it, the destructor
    // runs inside this call. probe dangles afterwards, so the check reads the outside counter.
    probe->releaseReference(nullptr);
    EXPECT_EQ(ended, 1);
}

TEST(ServiceAccess, InstanceNumbersGrowInConstructionOrderAndAreTheSameThroughEveryView) {
    int ended = 0;
    Probe first(&ended);
    Probe second(&ended);
    EXPECT_LT(first.getInstanceID(), second.getInstanceID());
    EXPECT_EQ(static_cast<ZORIWeakReferenceSupportInterface&>(second).getInstanceID(),
              static_cast<ZORIServiceAccess&>(second).getInstanceID());
}

TEST(ServiceAccess, WeakReferencesResolveWhileTheObjectLivesAndNeverKeepIt) {
    int ended = 0;
    ZORIService strong = (new Probe(&ended))->value();
    const ZORWeakReference weak(strong);
    EXPECT_FALSE(weak.isEmpty()) << "the object offers weak-reference support";
    // lock() returns a counted temporary that is gone at the end of this statement. If it were
    // kept in a variable, emptying strong below would not be the last release.
    EXPECT_EQ(weak.lock().getService(), strong.getService());
    strong = ZORIService();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(weak.lock().isEmpty());
}

TEST(ServiceAccess, TheAttachQueryGivesBackTheReferenceCountedForTheAttachment) {
    int ended = 0;
    Probe* probe = new Probe(&ended);
    const ZORIService held = probe->value();
    // The count is now 2, one for held and one for the attachment. The query takes back the
    // second, leaving 1. Without this line it would give back the reference that held still relies
    // on.
    probe->addReference();  // what an object counts when it attaches its tie to its record
    void* out = nullptr;
    EXPECT_EQ(probe->getInterface(kAttachId, &out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(probe->compareReferenceCount(0), 1);
    EXPECT_EQ(ended, 0);
}

TEST(ServiceAccess, OwnQueryAnswersTheWeakReferenceSupportAndMissesOtherwise) {
    int ended = 0;
    // Lives on the stack, so no counted value may be made from it here: its last release would try
    // to end an object that the scope also destroys.
    Probe probe(&ended);
    void* out = nullptr;
    EXPECT_EQ(probe.getInterface(InterfaceIdentity<ZORIWeakReferenceSupportInterface>::uuid, &out),
              0);
    EXPECT_EQ(out, probe.weakView());
    // Cleared so that the null check after the miss shows that a failed query leaves the pointer
    // alone, rather than finding the earlier answer.
    out = nullptr;
    EXPECT_EQ(probe.getInterface(genUUID_19_0("ZOR.Test.Unknown"), &out), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(probe.compareReferenceCount(0), 0) << "queries count nothing";
}

TEST(ServiceAccess, ATemporaryReferenceDuringConstructionDoesNotEndTheObject) {
    int ended = 0;
    auto* probe = new Probe(&ended, nullptr, true);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(probe->countDuringConstruction, 2) << "the hold and the temporary value";
    EXPECT_EQ(probe->compareReferenceCount(0), 0) << "the hold is given back";
    {
        // The count goes from 0 to 1 and back to 0, which now does end the object: the protection
        // lasted no longer than the constructor's hold.
        const ZORIService only = probe->value();  // the first reference, and the last
    }
    EXPECT_EQ(ended, 1);
}

TEST(ServiceAccess, LookupsGoThroughTheFactoryAccessWithTheirPropertiesAsGiven) {
    int ended = 0;
    Kernel::ServiceTable table;
    ZORIService published = (new Probe(&ended))->value();
    table.publish("ZOR.Test.Published", published);
    // Declared after the table because it keeps a pointer to it; locals are destroyed in reverse
    // order, so the table outlives it.
    Probe probe(&ended, &table);
    EXPECT_EQ(probe.getFactoryAccess(), &table);

    // Starts with a code other than success, so isOk() below proves that the lookup wrote its
    // result.
    ZORResult_19_0 result(99);
    EXPECT_EQ(probe.getService("ZOR.Test.Published", result).getService(), published.getService());
    EXPECT_TRUE(result.isOk());
    EXPECT_TRUE(probe.getService("ZOR.Test.Missing", "a=b", result).isEmpty());
    EXPECT_EQ(result.getCode(), Kernel::kServiceNotFound);
    EXPECT_FALSE(probe.getService("ZOR.Test.Published", "").isEmpty());

    const auto lookups = table.lookups();
    // Failed lookups are recorded too, which makes three. The test stops here on a mismatch, since
    // the checks below index the entries.
    ASSERT_EQ(lookups.size(), 3u);
    EXPECT_EQ(lookups[0].name, "ZOR.Test.Published");
    // withProperties tells which form of getService was called: false for the one without a
    // property argument, true for both calls that pass one.
    EXPECT_FALSE(lookups[0].withProperties);
    EXPECT_TRUE(lookups[1].withProperties);
    EXPECT_EQ(lookups[1].properties, "a=b");
    EXPECT_TRUE(lookups[2].withProperties);
    EXPECT_EQ(lookups[2].properties, "");

    EXPECT_TRUE(probe.trackObject().isOk());
    ASSERT_EQ(table.tracked().size(), 1u);
    EXPECT_EQ(table.tracked()[0], static_cast<ZORIServiceAccess*>(&probe));
    // The table lets go before published does, so emptying published is the last release. The
    // expected count is 1 because probe, which shares the counter, is still alive.
    table.clear();
    published = ZORIService();
    EXPECT_EQ(ended, 1);
}

TEST(ServiceAccess, WithoutAFactoryAccessLookupsFindNothing) {
    int ended = 0;
    Probe probe(&ended);
    ZORResult_19_0 result;
    EXPECT_TRUE(probe.getService("ZOR.KAM.KAMCore", result).isEmpty());
    EXPECT_FALSE(result.isOk());
    EXPECT_TRUE(probe.getZORIServiceProvider().isEmpty());
    // Having nowhere to register is not an error for tracking, although the lookups above fail for
    // the same reason.
    EXPECT_TRUE(probe.trackObject().isOk());
}

// An extension object that offers one interface, by UUID; *ended counts its end.
class Extension : public ZORServiceAccess_19_0 {
  public:
    Extension(const ZORUUID& offered, int* ended)
        : ZORServiceAccess_19_0(nullptr, false), m_offered(offered), m_ended(ended) {}
    ~Extension() override { ++*m_ended; }
    std::string getServiceName() override { return "ZOR.Test:Extension"; }
    void* getImplementation() override { return nullptr; }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        // The answer 7 differs from the 1 used for other misses, so a test can tell that it came
        // from the extension itself. The out pointer is left untouched.
        if (iid != m_offered) return 7;
        *out = static_cast<ZORIServiceAccess*>(this);
        return 0;
    }

  private:
    ZORUUID m_offered;
    int* m_ended;
};

// An object with aggregation support whose callbacks record their calls and make an
// Extension offering `offered` (the interface asked for, unless set), or fail with `failure`.
class Aggregating : public ZORServiceAggregates_19_0 {
  public:
    explicit Aggregating(int* extensionsEnded) : m_extensionsEnded(extensionsEnded) {}

    using ZORServiceAggregates_19_0::getInterface;
    // Counting is switched off: the tests delete the object themselves or keep it on the stack, so
    // a release must never end it.
    void addReference() override {}
    void releaseReference(void**) override {}
    // Misses for any id, so whatever the three-argument query finds must come from an aggregate.
    // Overriding this form would hide that overload, hence the using declaration above.
    ZORInt32 getInterface(const ZORUUID&, void**) override { return 1; }
    std::string getServiceName() override { return "ZOR.Test:Aggregating"; }
    ZORInt64 getInstanceID() override { return 0; }

    ZORResult_19_0 createAggregate(std::string interfaceName, std::string context,
                                   ZORIService& aggregate, ZORInt32&,
                                   ZORSequence<std::string>&) override {
        // Recorded before the outcome is chosen, so that failed and empty-handed calls are counted
        // as well.
        calls.push_back(interfaceName + "|" + context);
        if (failure != 0) return ZORResult_19_0(failure);
        if (makeNothing) return ZORResult_19_0(0);
        const ZORUUID offer = offered == ZORUUID{} ? genUUID_19_0(interfaceName) : offered;
        // A new Extension counts no reference. The value assigned here becomes its first, so the
        // extension lives as long as whoever keeps the aggregate.
        aggregate = (new Extension(offer, m_extensionsEnded))->getZORIService();
        return ZORResult_19_0(0);
    }
    void reportAggregationError(const ZORResult_19_0& result) override {
        reported.push_back(result.getCode());
    }

    std::vector<std::string> calls;
    std::vector<ZORInt32> reported;
    ZORInt32 failure = 0;
    bool makeNothing = false;
    ZORUUID offered{};

  private:
    int* m_extensionsEnded;
};

// The type must be registered before its id is queried, because the support passes the callback a
// name and is given nothing but the id. The static local does this once, on first use.
const ZORUUID& aggregatedId() {
    static const ZORUUID id = [] {
        Kernel::registerType("ZOR.Test.IAggregated", tk_interface);
        return genUUID_19_0("ZOR.Test.IAggregated");
    }();
    return id;
}

TEST(ServiceAggregates, AnAggregateIsMadeOnceWithNameAndContextAndKeptForTheObjectsLife) {
    int extensionsEnded = 0;
    auto* object = new Aggregating(&extensionsEnded);
    object->setAggregationContext("context");
    void* first = nullptr;
    void* second = nullptr;
    EXPECT_EQ(object->getInterface(aggregatedId(), &first, ZORIService()), 0);
    // Answered from the kept aggregate: the pointer is the same and calls still holds a single
    // entry.
    EXPECT_EQ(object->getInterface(aggregatedId(), &second, ZORIService()), 0);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(object->calls, std::vector<std::string>{"ZOR.Test.IAggregated|context"});
    EXPECT_TRUE(object->reported.empty());
    void* own = nullptr;
    EXPECT_EQ(object->getInterface(aggregatedId(), &own), 1)
        << "the object's own query is not the support's";
    EXPECT_EQ(extensionsEnded, 0);
    // first and second are plain pointers that count nothing. The object's own reference kept the
    // extension alive, so both dangle from here on.
    delete object;
    EXPECT_EQ(extensionsEnded, 1);
}

TEST(ServiceAggregates, MissesAndFailures) {
    // The rows follow the query step by step. An unknown id never reaches the callback (0 calls);
    // a failing callback is called once and its code 204 reported; success without an aggregate is
    // a plain miss with nothing reported; an aggregate for another interface passes on its own 7.
    const struct {
        const char* what;
        ZORUUID iid;
        ZORInt32 failure;
        bool makeNothing;
        ZORInt32 answer;
        std::size_t calls;
        std::vector<ZORInt32> reported;
        ZORUUID offered;
    } cases[] = {
        {"an interface the kernel does not know",
         genUUID_19_0("ZOR.Test.INobody"),
         0,
         false,
         1,
         0,
         {},
         {}},
        {"a failed callback is reported", aggregatedId(), 204, false, 1, 1, {204}, {}},
        {"success without an aggregate", aggregatedId(), 0, true, 1, 1, {}, {}},
        {"an aggregate without the interface gives its own answer",
         aggregatedId(),
         0,
         false,
         7,
         1,
         {},
         genUUID_19_0("ZOR.Test.IOther")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int extensionsEnded = 0;
        // A fresh object for each row, so no aggregate or recorded call carries over.
        Aggregating object(&extensionsEnded);
        object.failure = c.failure;
        object.makeNothing = c.makeNothing;
        object.offered = c.offered;
        void* out = nullptr;
        EXPECT_EQ(object.getInterface(c.iid, &out, ZORIService()), c.answer);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(object.calls.size(), c.calls);
        EXPECT_EQ(object.reported, c.reported);
        // Checked while object is still alive: in the row answering 7, the extension was made and
        // dropped within the query. The other rows make none, so their count stays 0.
        EXPECT_EQ(extensionsEnded, c.answer == 7 ? 1 : 0) << "an aggregate that misses is not kept";
    }
}

}  // namespace
