// The interface lookup of every kind of tie: for each tie and each UUID (every interface
// identity, the raw-implementation UUID, the service events, and each UUID the tie answers
// with its second half changed) the view the tie's own bases say it must answer, or a miss,
// through every view of the tie and without a reference counted. Then what only process ties
// do: their object consumes the service events, and a miss reaches the aggregation support.
#include <ZOR/KAM/IKAMExtensionInterface.h>

#include <map>
#include <string>
#include <vector>

#include "ComponentFixture.h"
#include "platform/kernel/KernelHost.h"
#include "support/PfwOutputCapture.h"
#include "support/TestExtensionFactory.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

// Shorthand for the UUID constant of an interface's InterfaceIdentity, so that the expectations
// below name interfaces by type and not by number.
template <class I>
constexpr ZORUUID idOf = InterfaceIdentity<I>::uuid;

// The middle interfaces of each process type's object chain.
const std::map<std::string, std::vector<ZORUUID>>& middles() {
    const ZORUUID obx = idOf<IKAMOBXProcessInterface>;
    const ZORUUID statics = idOf<IKAMLinearStaticsProcessInterface>;
    const ZORUUID trxStatics = idOf<IKAMTRXSolveLinearStaticsProcessInterface>;
    // Built on the first call and shared from then on. A type without a middle interface still
    // needs its row with an empty list, because addType takes a missing name for a failure. The
    // rows also decide what must miss: TRXSolveModesProcess lists obx alone, so asking its tie for
    // the linear statics interfaces has to answer 1.
    static const std::map<std::string, std::vector<ZORUUID>> table = {
        {"AssembleProcess", {obx}},
        {"FrequencyResponseProcess", {obx, statics}},
        {"GenerateProcess", {obx}},
        {"GlobalProcessData", {}},
        {"LinearStaticsProcess", {obx}},
        {"HLQSolverProcess", {obx}},
        {"ModesProcess", {obx}},
        {"TRXRecoverProcess", {obx}},
        {"TRXSolveBucklingProcess", {obx}},
        {"TRXSolveFrequencyResponseProcess", {obx, trxStatics}},
        {"TRXSolveLinearStaticsProcess", {obx}},
        {"TRXSolveModesProcess", {obx}},
        {"TRXSolveTransientResponseProcess", {obx, trxStatics}},
        {"ProgressBar", {}},
        {"ResultControls", {}},
        {"TransientResponseProcess", {obx, statics}},
    };
    return table;
}

// The messages a process object consumes. kReleaseQuery is left out on purpose: it is asked like
// any other UUID and must miss on every tie, process ties included.
constexpr ZORUUID kEvents[] = {ServiceEvent::kReleaseCheck, ServiceEvent::kRelease,
                               ServiceEvent::kKeepMark};

// One tie under test: what it must answer itself, by UUID, and the views to ask through.
struct TieUnderTest {
    std::string name;
    // The pointers in answers, views and aggregates are borrowed from the tie this value holds, so
    // they are good only as long as it is.
    ZORIService made;  // holds the one reference of the test
    bool process = false;
    // The address expected for each UUID. A UUID without an entry is expected to miss, so a
    // forgotten answer() shows up as a failure and is not skipped.
    std::map<ZORUUID, void*> answers;
    std::vector<ZORIServiceInterface*> views;
    ZORServiceAggregates_19_0* aggregates = nullptr;  // process ties only

    void answer(const ZORUUID& iid, void* view) { answers[iid] = view; }
    template <class V, class Tie>
    void view(Tie* tie) {
        // The cast to V comes first, so the pointer stored is the ZORIServiceInterface reached
        // through that view. Calls through it then enter the tie by that view's own table.
        views.push_back(static_cast<V*>(tie));
    }
};

class InterfaceLookupTest : public ComponentFixture {
  protected:
    // What every tie answers: its implementation, the type provider, the service
    // information, and the kernel's weak-reference support.
    template <class Tie>
    TieUnderTest describe(std::string name, const ZORIService& made) {
        // An unchecked downcast: Tie must be the very type the creator made, or every address
        // worked out below is meaningless.
        Tie* const tie = static_cast<Tie*>(accessOf(made));
        TieUnderTest t;
        t.name = std::move(name);
        t.made = made;
        t.answer(kRawImplementationId, tie->getImplementation());
        t.answer(idOf<ZORITypeProviderInterface>, static_cast<ZORITypeProviderInterface*>(tie));
        t.answer(idOf<ZORIServiceInfoInterface>, static_cast<ZORIServiceInfoInterface*>(tie));
        t.answer(idOf<ZORIWeakReferenceSupportInterface>,
                 static_cast<ZORIWeakReferenceSupportInterface*>(tie));
        // Four views common to all ties. The callers add the views of the tie's own interfaces,
        // one for a manager, a process object or the change entry and two for the service.
        t.view<ZORIQuorvelServiceAccess>(tie);
        t.view<ZORITypeProviderInterface>(tie);
        t.view<ZORIServiceInfoInterface>(tie);
        t.view<ZORIWeakReferenceSupportInterface>(tie);
        return t;
    }

    // Adds the manager tie and the object tie of one process type. X and M are the implementation
    // classes, ObjectI and ManagerI the most derived interfaces of the two chains. It returns void
    // because ASSERT_NE needs that.
    template <class X, class M, class ObjectI, class ManagerI>
    void addType(const char* name, const ZORIService& madeManager, const ZORIService& madeObject) {
        TieUnderTest m = describe<ManagerTie<M>>(std::string(name) + "ManagerTie", madeManager);
        auto* managerTie = static_cast<ManagerTie<M>*>(accessOf(madeManager));
        // One address stands for the whole manager chain: the base interfaces and ManagerI must
        // all be answered with the same pointer.
        void* const managerChain = static_cast<ManagerI*>(managerTie);
        for (const ZORUUID& iid : {idOf<IKAMExtensionObjectManagerInterface>,
                                   idOf<IKAMObjectManagerInterface>, idOf<ManagerI>})
            m.answer(iid, managerChain);
        m.view<ManagerI>(managerTie);
        ties.push_back(std::move(m));

        TieUnderTest o = describe<ProcessTie<X>>(std::string(name) + "Tie", madeObject);
        auto* objectTie = static_cast<ProcessTie<X>*>(accessOf(madeObject));
        void* const chain = static_cast<ObjectI*>(objectTie);
        // The flag and the aggregates pointer are set together here and nowhere else. The test of
        // the aggregation context checks that they agree.
        o.process = true;
        o.aggregates = objectTie;
        for (const ZORUUID& iid : {idOf<IKAMDependenciesInterface>, idOf<IKAMObjectInterface>,
                                   idOf<IKAMDynamicObjectInterface>, idOf<ObjectI>})
            o.answer(iid, chain);
        const auto found = middles().find(name);
        // A failed assertion leaves addType alone, not the test that called it. The manager tie is
        // in the list by then and the object tie is not, so the count of 34 fails afterwards as
        // well.
        ASSERT_NE(found, middles().end()) << name;
        for (const ZORUUID& iid : found->second) o.answer(iid, chain);
        o.view<ObjectI>(objectTie);
        ties.push_back(std::move(o));
    }

    // Fills ties with fresh ties. The fixture's managerTie serves only to reach the creators and
    // is not itself among the ties under test.
    void makeEveryTie() {
        ZORIQuorvelServiceAccess* const access = accessOf(managerTie);
// Makes a manager tie and, over it, an object tie on a record named after the type: for
// ModesProcess the literals u"" and "ModesProcess" join to u"ModesProcess". The same name is the
// key into middles(), so it must match the table's spelling.
#define QUORVEL_LOOKUP_TYPE(X)                                                               \
    {                                                                                        \
        const ZORIService madeManager = access->create##X##ManagerTie(objectFactory);        \
        addType<X, X##Manager, IKAM##X##Interface, IKAM##X##ManagerInterface>(               \
            #X, madeManager,                                                                 \
            access->create##X##Tie(ZORSmartPointer<IKAMObjectManagerInterface>(madeManager), \
                                   pfw.record(u"" #X), 0));                                  \
    }
        QUORVEL_PERSISTENT_TYPES(QUORVEL_LOOKUP_TYPE)
#undef QUORVEL_LOOKUP_TYPE

        using ServiceTie = ObjectServiceTie<Quorvel>;
        TieUnderTest service = describe<ServiceTie>("QuorvelTie", newTie<QuorvelTie>(&services));
        auto* serviceTie = static_cast<ServiceTie*>(accessOf(service.made));
        service.answer(idOf<IKAMObjectServiceInterface>,
                       static_cast<IKAMObjectServiceInterface*>(serviceTie));
        // Unlike the chains above, the service tie's two interfaces are separate bases, so each is
        // expected at its own address and is asked through as a view of its own.
        service.answer(idOf<Framework::ZORIObjectCleanupInterface>,
                       static_cast<Framework::ZORIObjectCleanupInterface*>(serviceTie));
        service.view<IKAMObjectServiceInterface>(serviceTie);
        service.view<Framework::ZORIObjectCleanupInterface>(serviceTie);
        ties.push_back(std::move(service));

        TieUnderTest entry = describe<ProcessChangeEntryTie>(
            "ProcessChangeEntryTie", access->createProcessChangeEntryTie(3, true));
        auto* entryTie = static_cast<ProcessChangeEntryTie*>(accessOf(entry.made));
        // Both change-entry interfaces lie on one chain and share this address.
        void* const entryChain = static_cast<IKAMProcessChangeEntryInterface*>(entryTie);
        entry.answer(idOf<IKAMChangeEntryInterface>, entryChain);
        entry.answer(idOf<IKAMProcessChangeEntryInterface>, entryChain);
        entry.view<IKAMProcessChangeEntryInterface>(entryTie);
        ties.push_back(std::move(entry));
    }

    // Every interface identity, the raw-implementation UUID and the release query; then the
    // service events last, since they end a process object's hold on its record.
    static std::vector<ZORUUID> askedUUIDs(const TieUnderTest& t) {
        std::vector<ZORUUID> asked = {kRawImplementationId, ServiceEvent::kReleaseQuery};
// The list of identities is a file of ZOR_IDENTITY lines. Defined this way, each line appends its
// UUID, so an interface added to the list is asked of every tie without a change here.
#define ZOR_IDENTITY(NS, TYPE, NAME, W0, W1) asked.push_back(ZORUUID{W0, W1});
#include <ZOR/InterfaceIdentities.def>
#undef ZOR_IDENTITY
        // Flips one bit of the second half, so a low byte of 0x05 becomes 0x15 while the first
        // half stays. A lookup that compared only first halves would answer these and be caught.
        for (const auto& [iid, view] : t.answers) asked.push_back({iid.hi, iid.lo ^ 0x10});
        asked.insert(asked.end(), std::begin(kEvents), std::end(kEvents));
        return asked;
    }

    std::vector<TieUnderTest> ties;
};

TEST_F(InterfaceLookupTest, EveryTieAnswersItsOwnViewsThroughEveryViewAndMissesTheRest) {
    makeEveryTie();
    // 16 process types with two ties each, plus the service tie and the change-entry tie, make 34.
    // The assertion stops the test before it runs over an incomplete list.
    ASSERT_EQ(ties.size(), 34u);
    int asked = 0;
    for (const TieUnderTest& t : ties) {
        SCOPED_TRACE(t.name);
        // Comparing with 0 yields the count itself. It is read once per tie, before the first
        // query, and every later reading is held against it.
        const ZORInt32 count = accessOf(t.made)->compareReferenceCount(0);
        for (ZORIServiceInterface* view : t.views) {
            // The list is asked anew for each view. From the second view on, a process object has
            // already been through the release events, and its answers must still be the same.
            for (const ZORUUID& iid : askedUUIDs(t)) {
                SCOPED_TRACE(iid.toString());
                // The address of a local variable can be no view of a tie, so finding it still in
                // out proves that nothing was written, which a null could not tell from a written
                // null.
                void* const untouched = &asked;
                void* out = untouched;
                const ZORInt32 answer = view->getInterface(iid, &out);
                ++asked;
                const auto own = t.answers.find(iid);
                const bool event =
                    std::find(std::begin(kEvents), std::end(kEvents), iid) != std::end(kEvents);
                // Events come before the table of answers, since a process object takes them
                // before any lookup. This relies on the single reference held by made: with three
                // references the release check would go on and answer 1. On the other ties the
                // same UUIDs are ordinary misses.
                if (t.process && event) {
                    EXPECT_EQ(answer, 0) << "consumed by the object";
                    EXPECT_EQ(out, untouched);
                } else if (own != t.answers.end()) {
                    EXPECT_EQ(answer, 0);
                    EXPECT_EQ(out, own->second);
                } else {
                    EXPECT_EQ(answer, 1);
                    EXPECT_EQ(out, untouched);
                }
                // Asserted and not just expected, so the test ends at the first query that leaves
                // a reference behind, with the tie and the UUID in the trace.
                ASSERT_EQ(accessOf(t.made)->compareReferenceCount(0), count);
            }
        }
    }
    // Guards against loops that ran over too little. The ties have 171 views in all (32 times 5,
    // then 6 and 5), so passing 10000 takes more than 58 UUIDs a view on average.
    EXPECT_GT(asked, 10000);
}

// The aggregation context reaches the aggregation support of process ties alone; the other
// ties take it and change nothing, neither in themselves nor in any process tie.
TEST_F(InterfaceLookupTest, OnlyProcessTiesHandTheAggregationContextToTheirAggregationSupport) {
    makeEveryTie();
    for (const TieUnderTest& t : ties) {
        SCOPED_TRACE(t.name);
        ZORIQuorvelServiceAccess* const access = accessOf(t.made);
        const ZORInt32 count = access->compareReferenceCount(0);
        // Each tie gets a context bearing its own name, so a context that ended up at the wrong
        // tie can be recognised.
        access->setAggregationContext("context of " + t.name);
        EXPECT_EQ(access->compareReferenceCount(0), count);
        EXPECT_EQ(t.aggregates != nullptr, t.process);
    }
    // A second pass after all contexts are set: reading each one back at once would miss a later
    // tie overwriting an earlier tie's context.
    for (const TieUnderTest& t : ties) {
        if (t.aggregates) {
            EXPECT_EQ(Kernel::aggregationContext(*t.aggregates), "context of " + t.name);
        }
    }
}

// One AssembleProcess object on a fresh record, asked directly through its tie.
class ProcessLookupTest : public ComponentFixture {
  protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        registerProbeTypes();
        object = create(u"Wing");
        tie = object.get();
        void* out = nullptr;
        // An ordinary interface query clears the keep mark, so each test starts from a known
        // state. The pointer it returns is not needed.
        tie->getInterface(idOf<IKAMObjectInterface>, &out);  // no keep mark left from before
    }
    ZORInt32 ask(const ZORUUID& iid, void** out) { return tie->getInterface(iid, out); }
    bool holdsRecord() {
        return static_cast<bool>(objectOf<AssembleProcess>(object)->getPFWObject());
    }

    AssembleRef object;
    // Borrowed from object and not counted, so the counts in the tests are those of the
    // AssembleRef values alone.
    ZORIServiceInterface* tie = nullptr;
};

// The keep mark and the release check through the tie: a kept object's check goes on to a
// miss, a released one's is consumed; nothing is written and no reference is counted.
TEST_F(ProcessLookupTest, TheObjectSeesTheLifecycleMessagesFirst) {
    AssembleRef second = object;
    AssembleRef third = object;
    void* const untouched = &second;
    void* out = untouched;
    // The mark itself is consumed, hence 0. The check after it is not, because with object, second
    // and third there are more than two references.
    EXPECT_EQ(ask(ServiceEvent::kKeepMark, &out), 0);
    EXPECT_EQ(ask(ServiceEvent::kReleaseCheck, &out), 1) << "three references: kept";
    EXPECT_TRUE(holdsRecord());

    third.reset();
    ask(ServiceEvent::kKeepMark, &out);
    void* view = nullptr;
    ask(idOf<ZORITypeProviderInterface>, &view);  // clears the mark
    EXPECT_EQ(ask(ServiceEvent::kReleaseCheck, &out), 1) << "two references, no mark: kept";
    EXPECT_TRUE(holdsRecord());

    // The same two references as before, but now with no query between mark and check. That alone
    // turns the answer from kept to let go.
    ask(ServiceEvent::kKeepMark, &out);
    EXPECT_EQ(ask(ServiceEvent::kReleaseCheck, &out), 0) << "two references, marked: let go";
    EXPECT_FALSE(holdsRecord());
    EXPECT_EQ(out, untouched);
    // Letting go of the record does not end the tie: object and second still hold it.
    EXPECT_EQ(countOf(object), 2);
}

// A consumed event answers 0 and still leaves out null, so 0 alone does not mean that a view was
// handed back.
TEST_F(ProcessLookupTest, TheReleaseEventLetsTheRecordGo) {
    void* out = nullptr;
    EXPECT_EQ(ask(ServiceEvent::kRelease, &out), 0);
    EXPECT_FALSE(holdsRecord());
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(countOf(object), 1);
}

TEST_F(ProcessLookupTest, AMissReachesTheAggregatesWhichMakeTheExtensionOnce) {
    TestExtensionFactory::Ref factory;
    // The plain pointer is kept beside the reference to read the factory's call count and the UUID
    // it was last asked for.
    TestExtensionFactory* const made = TestExtensionFactory::make(factory);
    manager->registerFactory(factory, u"probes", [] {
        ZORSequence<ZORUUID> uuids;
        uuids.append(idOf<IExtensionProbeInterface>);
        return uuids;
    }());
    void* first = nullptr;
    void* again = nullptr;
    ASSERT_EQ(ask(idOf<IExtensionProbeInterface>, &first), 0);
    EXPECT_EQ(static_cast<IExtensionProbeInterface*>(first)->probe(), 17);
    EXPECT_EQ(ask(idOf<IExtensionProbeInterface>, &again), 0);
    EXPECT_EQ(again, first);
    // The second query got the same extension without another call to the factory, so the first
    // one was remembered.
    EXPECT_EQ(made->calls, 1);
    EXPECT_EQ(made->asked, idOf<IExtensionProbeInterface>);
    // Neither the lookups nor the extension, which lives on, have left a counted reference on the
    // object.
    EXPECT_EQ(countOf(object), 1);
}

// No factory is registered here, so the probe query that succeeds in the test above misses. Each
// refused query adds one line, in the order asked, and only the second names its interface.
TEST_F(ProcessLookupTest, RefusedAggregatesAreReportedAndMiss) {
    Kernel::registerType("ZOR.KAM.IKAMExtension", tk_interface);
    object->setTraceLevel(1);
    OutputCapture lines;
    void* out = nullptr;
    EXPECT_EQ(ask(idOf<IKAMExtensionInterface>, &out), 1);
    EXPECT_EQ(ask(idOf<IExtensionProbeInterface>, &out), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(lines.lines(),
              (std::vector<std::string>{"Aggregation Error:Error 205",
                                        "Aggregation Error:Error 204 ZOR.Test.IExtensionProbe"}));
}

}  // namespace
