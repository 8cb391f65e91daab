// The manager's extension-factory registry: what a lookup answers after registrations, the
// refusals with their texts and the registry they leave, the factories' references (also
// when a factory's end calls the registry again), and many threads at once.
#include <ZOR/KAM/IKAMExtensionInterface.h>

#include <atomic>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ObjectCoreFixture.h"
#include "support/TestExtensionFactory.h"

using namespace ZOR;
using namespace ZOR::Test;

namespace {

using FactoryRef = TestExtensionFactory::Ref;
using UUIDs = std::vector<ZORUUID>;

// Two 64-bit halves, hi and lo. D is what lookup() puts in the caller's list beforehand. It sorts
// after A, B and C, so an answer of {D, A, B} shows that the registry sorted the part it appended
// and left the caller's element in front.
constexpr ZORUUID A{0x1000000000003000ULL, 0x8000000000000001ULL};
constexpr ZORUUID A2{0x1000000000003000ULL, 0x8000000000000002ULL};  // A's first half
constexpr ZORUUID B{0x2000000000003000ULL, 0x8000000000000001ULL};
constexpr ZORUUID C{0x3000000000003000ULL, 0x8000000000000001ULL};
constexpr ZORUUID D{0xd000000000003000ULL, 0x8000000000000001ULL};
// The registry treats this identity apart from ordinary keys: its first occurrence is dropped from
// a list, and a lookup of it is refused.
constexpr ZORUUID E = InterfaceIdentity<KAM::IKAMExtensionInterface>::uuid;

ZORSequence<ZORUUID> sequence(const UUIDs& uuids) {
    ZORSequence<ZORUUID> s;
    for (const ZORUUID& u : uuids) s.append(u);
    return s;
}

UUIDs vectorOf(const ZORSequence<ZORUUID>& s) {
    return UUIDs(s.begin(), s.end());
}

class ExtensionRegistryTest : public ObjectCoreTest {
  protected:
    void SetUp() override {
        start();
        for (FactoryRef& f : factories) TestExtensionFactory::make(f);
    }

    // What getFactory answered, with the outputs as they were handed in: factory 0, the
    // list D and the name "untouched".
    struct Lookup {
        ZORInt32 code;
        bool withData;
        int factory;  // index into factories, -1 for none
        UUIDs uuids;
        std::string name;
    };
    // Hands getFactory outputs that already hold recognisable values, so a refused call that
    // writes to one of them shows up in the comparison. The factory comes back as an index and the
    // local reference is gone on return, so a lookup leaves no reference behind.
    Lookup lookup(const ZORUUID& uuid) {
        FactoryRef factory = factories[0];
        ZORSequence<ZORUUID> uuids = sequence({D});
        ZORUString name = u"untouched";
        const ZORResult_19_0 result = manager->getFactory(uuid, factory, uuids, name);
        return {result.getCode(), result.getData() != nullptr, indexOf(factory), vectorOf(uuids),
                utf8(name)};
    }
    int indexOf(const FactoryRef& factory) const {
        for (int i = 0; i < 3; ++i)
            if (factory.get() == factories[i].get()) return i;
        return -1;
    }
    void enter(int factory, const char16_t* name, const UUIDs& uuids) {
        manager->registerFactory(factory < 0 ? FactoryRef() : factories[factory], name,
                                 sequence(uuids));
    }
    // "A1B1C2": each of A, B and C that is registered, with its factory's index.
    std::string registered() {
        std::string text;
        // A fixed order makes the text comparable as a whole: with {A, B} under factory 1 and {C}
        // under factory 2 it reads A1B1C2, and an empty registry gives an empty text.
        const std::pair<char, ZORUUID> keys[] = {{'A', A}, {'B', B}, {'C', C}};
        for (const auto& [letter, uuid] : keys) {
            const Lookup found = lookup(uuid);
            if (found.code == 0) text += letter + std::to_string(found.factory);
        }
        return text;
    }
    int count(int factory) const {
        return static_cast<TestExtensionFactory*>(factories[factory].get())->referenceCount();
    }

    // Index 0 is the marker for an untouched output, so tests must register 1 or 2; an entry under
    // 0 could not be told from a lookup that wrote nothing.
    FactoryRef factories[3];
};

TEST_F(ExtensionRegistryTest, LookupsAnswerTheRegistrationsFactoryCleanedListAndName) {
    struct Registration {
        int factory;
        const char16_t* name;
        UUIDs uuids;
    };
    const struct {
        const char* what;
        std::vector<Registration> registrations;
        ZORUUID asked;
        // 0 for a match, 1 for a UUID without a registration, 2 for the extension UUID. With 1 or
        // 2 the remaining expectations are the values lookup() started from: factory 0, {D} and
        // "untouched".
        ZORInt32 code;
        int factory;
        UUIDs uuids;
        std::string name;
    } cases[] = {
        {"the list sorted, appended to the caller's",
         {{1, u"first", {B, A}}},
         A,
         0,
         1,
         {D, A, B},
         "first"},
        {"every UUID answers the whole list", {{1, u"first", {B, A}}}, B, 0, 1, {D, A, B}, "first"},
        {"a UUID matching in its first half only orders by its second",
         {{1, u"first", {A2, A}}},
         A2,
         0,
         1,
         {D, A, A2},
         "first"},
        {"the extension UUID is left out", {{1, u"first", {A, E}}}, A, 0, 1, {D, A}, "first"},
        {"only its first occurrence", {{1, u"first", {E, A, E}}}, A, 0, 1, {D, A, E}, "first"},
        {"the extension UUID itself: 2, outputs untouched",
         {{1, u"first", {A, E}}},
         E,
         2,
         0,
         {D},
         "untouched"},
        {"the extension UUID even when a later copy was entered",
         {{1, u"first", {E, A, E}}},
         E,
         2,
         0,
         {D},
         "untouched"},
        {"nothing registered: 1, outputs untouched",
         {{1, u"first", {A}}},
         C,
         1,
         0,
         {D},
         "untouched"},
        {"a UUID matching A in its first half only",
         {{1, u"first", {A}}},
         A2,
         1,
         0,
         {D},
         "untouched"},
        {"two registrations stay apart",
         {{1, u"first", {A}}, {2, u"second", {B}}},
         B,
         0,
         2,
         {D, B},
         "second"},
        {"a registration that names a type has no factory",
         {{-1, u"Part::DiscretizedCurve", {A}}},
         A,
         0,
         -1,
         {D, A},
         "Part::DiscretizedCurve"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases depend on starting with an empty registry: each row registers A, and a second
        // registration of A would be refused.
        start();
        for (const Registration& r : c.registrations) enter(r.factory, r.name, r.uuids);
        const Lookup found = lookup(c.asked);
        EXPECT_EQ(found.code, c.code);
        EXPECT_FALSE(found.withData);
        EXPECT_EQ(found.factory, c.factory);
        EXPECT_EQ(found.uuids, c.uuids);
        EXPECT_EQ(found.name, c.name);
    }
}

TEST_F(ExtensionRegistryTest, RefusalsRaiseTheirTextAndLeaveTheRegistryAsItWas) {
    const std::string already =
        "Cannot register Factory for this extension object. An interface that implements the "
        "extension object has already been registered.";
    const std::string noInterface = "An interface specified in the ZORUUID sequence not found.";
    const std::string noMatch = "A Factory matching the given UUID sequence was not found.";
    // The member raised is the refusal's text, empty where the call goes through, and after is
    // what registered() reads then. A free UUID is paired with a taken one in both orders, because
    // entering UUIDs one by one until the clash would leave C behind in the row {C, B}.
    const struct {
        const char* what;
        bool registering;
        UUIDs uuids;
        std::string raised;
        std::string after;
    } cases[] = {
        {"a second factory for A", true, {A}, already, "A1B1"},
        {"C with the registered B: C is not entered", true, {C, B}, already, "A1B1"},
        {"B with C after it: C is not entered", true, {B, C}, already, "A1B1"},
        {"C twice", true, {C, C}, already, "A1B1"},
        {"an empty list", true, {}, "", "A1B1"},
        {"the extension UUID alone", true, {E}, "", "A1B1"},
        {"C", true, {C}, "", "A1B1C2"},
        {"part of a registration", false, {A}, noMatch, "A1B1"},
        {"more than a registration", false, {A, B, C}, noMatch, "A1B1"},
        {"a registration with a UUID twice", false, {A, B, A}, noMatch, "A1B1"},
        {"a UUID never registered", false, {C}, noInterface, "A1B1"},
        {"an empty list", false, {}, noInterface, "A1B1"},
        {"the extension UUID alone", false, {E}, noInterface, "A1B1"},
        {"the whole registration in another order", false, {B, A}, "", ""},
        {"the whole registration with the extension UUID", false, {A, E, B}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.registering ? "register " : "unregister ") + c.what);
        start();
        // Common starting point of the rows, read as A1B1. Unregistering must name this set: {B,
        // A} matches, {A, E, B} matches once the extension UUID is left out, while {A}, {A, B, C}
        // and {A, B, A} do not.
        enter(1, u"first", {A, B});
        const std::string raised = raisedText([&] {
            if (c.registering)
                enter(2, u"second", c.uuids);
            else
                manager->unregisterFactory(sequence(c.uuids));
        });
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(registered(), c.after);
        // registered() shows which factory answers, not the list or the name, so a refusal that
        // changed those would slip past it. They are checked where the first registration should
        // still stand.
        if (c.after == "A1B1") {
            EXPECT_EQ(lookup(A).uuids, (UUIDs{D, A, B}));
            EXPECT_EQ(lookup(B).name, "first");
        }
    }
}

TEST_F(ExtensionRegistryTest, TheRegistryCountsOneReferencePerUuidAndLetsGoOfThemAll) {
    enter(1, u"first", {A, B});
    // One reference in factories[1], one for A and one for B.
    EXPECT_EQ(count(1), 3);
    // C is free and B is taken, so a registry that kept a reference for C before noticing B would
    // end up at 4.
    EXPECT_NE(raisedText([&] { enter(1, u"again", {C, B}); }), "");
    EXPECT_EQ(count(1), 3) << "a refused registration keeps no reference";
    {
        const Lookup found = lookup(A);
        EXPECT_EQ(found.factory, 1);
    }
    EXPECT_EQ(count(1), 3) << "the lookup's reference went with its output";
    manager->unregisterFactory(sequence({A, B}));
    EXPECT_EQ(count(1), 1);

    enter(2, u"second", {C});
    manager.reset();  // the manager's end lets go of what it still holds
    EXPECT_EQ(count(2), 1);
}

TEST_F(ExtensionRegistryTest, AFactoryWhoseEndCallsTheRegistryEndsOutsideItsLock) {
    // Ended by the unregistration that removed its last reference.
    FactoryRef removed;
    auto* first = TestExtensionFactory::make(removed);
    ZORInt32 seenAtFirstEnd = -1;
    // Runs while the factory is ending, in the middle of unregisterFactory, and goes back into the
    // same registry on the same thread. If the last reference were dropped under a lock that is
    // not recursive, this lookup would block. The expected 1 means that A's entry was already gone
    // by then.
    first->onEnd = [&] { seenAtFirstEnd = lookup(A).code; };
    manager->registerFactory(removed, u"first", sequence({A}));
    // Leaves the registry with the last reference; without this the unregistration would not end
    // the factory.
    removed.reset();
    manager->unregisterFactory(sequence({A}));
    EXPECT_EQ(seenAtFirstEnd, 1);

    // Ended by the lookup that replaced the caller's last reference to it.
    enter(1, u"second", {B});
    FactoryRef output;
    auto* second = TestExtensionFactory::make(output);
    ZORInt32 seenAtSecondEnd = -1;
    second->onEnd = [&] { seenAtSecondEnd = lookup(B).code; };
    ZORSequence<ZORUUID> uuids;
    ZORUString name;
    // The variable output holds the sole reference to its factory, so storing the answer ends that
    // factory inside getFactory. B is registered to factories[1] meanwhile, so the nested lookup
    // answers 0.
    EXPECT_EQ(manager->getFactory(B, output, uuids, name).getCode(), 0);
    EXPECT_EQ(seenAtSecondEnd, 0);
    EXPECT_EQ(output.get(), factories[1].get());
}

// Threads that each register, look up and unregister their own UUIDs while all of them
// compete for one shared UUID: the registry stays whole, one registration of the shared UUID
// at a time, and every reference comes back.
TEST_F(ExtensionRegistryTest, ManyThreadsAtOnceKeepTheRegistryWhole) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 400;
    constexpr ZORUUID kShared{0x5000000000003000ULL, 0x8000000000000001ULL};
    KAM::IKAMExtensionObjectManagerInterface* const registry = manager.get();

    std::vector<FactoryRef> own(kThreads);
    for (FactoryRef& f : own) TestExtensionFactory::make(f);
    std::atomic<int> sharedHolders{0};
    std::atomic<int> sharedWins{0};
    std::atomic<int> faults{0};

    auto worker = [&](int t) {
        // Thread t owns two consecutive hi values starting at 0x6000000000003000 + 2t: for t = 3
        // these end in 3006 and 3007. The step of 2 keeps the threads' pairs apart, so registering
        // them cannot clash.
        const ZORUUID first{0x6000000000003000ULL + static_cast<ZORUInt64>(t) * 2,
                            0x8000000000000001ULL};
        const ZORUUID second{first.hi + 1, first.lo};
        const ZORUUID other{0x6000000000003000ULL + static_cast<ZORUInt64>((t + 1) % kThreads) * 2,
                            0x8000000000000001ULL};
        const ZORSequence<ZORUUID> mine = sequence({second, first});
        const ZORSequence<ZORUUID> shared = sequence({kShared});
        for (int round = 0; round < kRounds; ++round) {
            registry->registerFactory(own[t], u"own", mine);
            FactoryRef factory;
            ZORSequence<ZORUUID> uuids;
            ZORUString name;
            if (registry->getFactory(second, factory, uuids, name).getCode() != 0 ||
                factory.get() != own[t].get() || vectorOf(uuids) != UUIDs{first, second})
                faults.fetch_add(1);
            // Another thread's registration is there whole or not at all.
            ZORSequence<ZORUUID> others;
            const ZORInt32 code = registry->getFactory(other, factory, others, name).getCode();
            // Both answers are right, as the neighbour may be between registrations: code 0 must
            // come with its two UUIDs, and anything else must be code 1. A list of one UUID would
            // be a half-made entry.
            if (code == 0 ? others.length() != 2 : code != 1) faults.fetch_add(1);

            // A refusal is the normal outcome for the losers of the race, so it is caught as text;
            // an exception leaving the thread function would end the program.
            const bool won =
                raisedText([&] { registry->registerFactory(own[t], u"shared", shared); }).empty();
            if (won) {
                if (sharedHolders.fetch_add(1) != 0) faults.fetch_add(1);
                sharedWins.fetch_add(1);
                // The counter goes down before the UUID is given back. The other way round,
                // another thread could win in between and find the counter at 1, a false fault.
                sharedHolders.fetch_sub(1);
                registry->unregisterFactory(shared);
            }
            registry->unregisterFactory(mine);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(worker, t);
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(faults.load(), 0);
    // The first thread to ask for the free shared UUID gets it, so at least one win is certain and
    // the check does not depend on scheduling.
    EXPECT_GT(sharedWins.load(), 0);
    EXPECT_EQ(lookup(kShared).code, 1);
    for (const FactoryRef& f : own)
        EXPECT_EQ(static_cast<TestExtensionFactory*>(f.get())->referenceCount(), 1);
}

}  // namespace
