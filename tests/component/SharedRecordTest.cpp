// Host threads that meet on one record, through the real managers and ties: makings that fail
// while other threads reach the tie they attached, one live object per record however the
// threads open and wrap it, readers that walk to objects other threads are making, the
// managers' trace level written while they create, and the memory of many
// create-open-release cycles coming back.
// Each test runs a bounded number of rounds; the sanitizer presets run them too.
#include <ZOR/KAM/IKAMProxyCacheInterface.h>
#include <ZOR/KAM/IKAMTRXRecoverProcessManagerInterface.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "component/ComponentFixture.h"
#include "platform/persistence/PfwHost.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

constexpr const char* kRefusal = "the core cannot answer now";

// Refuses every other call of one operation of the host's services, on whichever thread; each
// call of it first takes `delay`, so that what runs around it is seen by others for longer.
class EveryOtherCallFails final : public Host::CallHooks {
  public:
    explicit EveryOtherCallFails(std::string operation, std::chrono::microseconds delay = {})
        : m_operation(std::move(operation)), m_delay(delay), m_previous(Host::callHooks()) {
        Host::installCallHooks(this);
    }
    ~EveryOtherCallFails() { Host::installCallHooks(m_previous); }
    ZORResult_19_0 onCall(std::string_view operation, ZORInt64) override {
        if (operation != m_operation) return {};
        if (m_delay.count() != 0) std::this_thread::sleep_for(m_delay);
        if (m_seen.fetch_add(1, std::memory_order_relaxed) % 2 == 1)
            return ZORResult_19_0(7, kRefusal);
        return {};
    }

  private:
    const std::string m_operation;
    const std::chrono::microseconds m_delay;
    Host::CallHooks* const m_previous;
    std::atomic<long> m_seen{0};
};

// Runs `during` at the first call of one operation of the host's services.
class DuringFirstCall final : public Host::CallHooks {
  public:
    DuringFirstCall(std::string operation, std::function<void()> during)
        : m_operation(std::move(operation)),
          m_during(std::move(during)),
          m_previous(Host::callHooks()) {
        Host::installCallHooks(this);
    }
    ~DuringFirstCall() { Host::installCallHooks(m_previous); }
    ZORResult_19_0 onCall(std::string_view operation, ZORInt64) override {
        if (operation == m_operation && m_during) std::exchange(m_during, nullptr)();
        return {};
    }

  private:
    const std::string m_operation;
    std::function<void()> m_during;
    Host::CallHooks* const m_previous;
};

// Runs work(thread, round) on `workers` threads at once, `rounds` times each, and beside them
// alongside(round) on `beside` more threads, over and over for as long as they run.
template <class Work, class Alongside>
void onThreads(int workers, int rounds, Work work, Alongside alongside, int beside = 1) {
    std::atomic<int> ready{0};
    std::atomic<int> finished{0};
    const auto start = [&] {
        ready.fetch_add(1);
        while (ready.load() < workers + beside) std::this_thread::yield();
    };
    std::vector<std::thread> running;
    for (int t = 0; t < workers; ++t)
        running.emplace_back([&, t] {
            start();
            for (int round = 0; round < rounds; ++round) work(t, round);
            finished.fetch_add(1);
        });
    for (int t = 0; t < beside; ++t)
        running.emplace_back([&] {
            start();
            for (int round = 0; finished.load() < workers; ++round) alongside(round);
        });
    for (std::thread& thread : running) thread.join();
}
template <class Work>
void onThreads(int workers, int rounds, Work work) {
    onThreads(workers, rounds, work, [](int) { std::this_thread::yield(); });
}

// What the threads saw that they should not have, gathered for one report.
class Unexpected {
  public:
    void note(const std::string& what) {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_seen.insert(what);
    }
    std::set<std::string> seen() const {
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_seen;
    }

  private:
    mutable std::mutex m_lock;
    std::set<std::string> m_seen;
};

class SharedRecordTest : public ComponentFixture {
  protected:
    // The fixture's recorder would note every call of every thread, one at a time.
    void SetUp() override {
        ComponentFixture::SetUp();
        Host::installCallHooks(nullptr);
    }
    // A record of an assembly process with no live object over it.
    DynamicRecord freeRecord(const ZORUString& name) {
        return DynamicRecord(create(name)->getPFWObject());
    }
    ZORIService attachedTo(const DynamicRecord& record) {
        ZORIService attached;
        EXPECT_TRUE(record->getKAMProxy(attached).isOk());
        return attached;
    }
    ZORIService cached(const DynamicRecord& record) {
        ZORUUID guid;
        EXPECT_TRUE(record->getGUID(guid).isOk());
        return ZORSmartPointer<IKAMProxyCacheInterface>(coreService)->findProxy(guid);
    }
    // What a reader walks: an assembly process over a record that holds records "Part0",
    // "Part1" and so on (no live object over them) and links to each with the notify bit,
    // and a recovery process whose CompReps name the same records.
    struct Walked {
        AssembleRef box;
        ZORSmartPointer<IKAMTRXRecoverProcessInterface> holder;
    };
    Walked walkedObjects(const std::string& name, int children) {
        const ZORSmartPointer<IKAMTRXRecoverProcessManagerInterface> recovers(
            newTie<TRXRecoverProcessManagerTie>(&services, objectFactory));
        const DynamicRecord container =
            objectOf<AssembleProcessManager>(managerTie)
                ->createDPO(ZORUString::fromUTF8(name), pfw.root, 0, true, {}, {});
        Walked walked{
            manager->wrapAssembleProcess(container),
            recovers->createTRXRecoverProcess(ZORUString::fromUTF8(name + "Reps"), pfw.root)};
        ZORSequence<ZORSmartPointer<IKAMObjectInterface>> reps;
        // The children's objects end with this call: only their records stay.
        for (int c = 0; c < children; ++c) {
            const AssembleRef child = manager->createAssembleProcess(
                ZORUString::fromUTF8("Part" + std::to_string(c)), walked.box);
            EXPECT_TRUE(
                child->getPFWObject()->addBacklink(walked.box->getPFWObject(), 0x80000001).isOk());
            reps.append(ZORSmartPointer<IKAMObjectInterface>(child));
        }
        walked.holder->setCompReps(reps);
        return walked;
    }
};

TEST_F(SharedRecordTest, MakingsThatFailWhileOtherThreadsReachTheirTieLeaveNothingBehind) {
    const DynamicRecord record = freeRecord(u"Wing");
    const int baseline = services.holders();
    std::atomic<int> refused{0}, answered{0}, reached{0};
    Unexpected unexpected;
    {
        const EveryOtherCallFails failing("getTypeOptions");
        // One thread opens, one wraps, and beside them a third takes whatever stands attached
        // to the record, as the core's object factory does, and calls it.
        onThreads(
            2, 2000,
            [&](int thread, int) {
                try {
                    const AssembleRef object = thread == 0
                                                   ? manager->openAssembleProcess(u"Wing", pfw.root)
                                                   : manager->wrapAssembleProcess(record);
                    if (utf8(object->getName()) != "Wing") unexpected.note("another name");
                    answered.fetch_add(1);
                } catch (const ZORException_19& e) {
                    if (e.what() == kRefusal)
                        refused.fetch_add(1);
                    else
                        unexpected.note(e.what());
                }
            },
            [&](int) {
                const ZORSmartPointer<IKAMObjectInterface> object(attachedTo(record));
                if (!object) return;
                reached.fetch_add(1);
                try {
                    object->getName();
                } catch (const ZORException_19& e) {
                    // A tie still being made, or whose making failed, says so.
                    if (e.what().find("its operations are not available") == std::string::npos)
                        unexpected.note("reached: " + e.what());
                }
            });
    }
    EXPECT_EQ(unexpected.seen(), std::set<std::string>{});
    EXPECT_GT(refused.load(), 0);
    EXPECT_GT(answered.load(), 0);
    EXPECT_GT(reached.load(), 0) << "the third thread never met a tie";
    // Every reference the threads took has been let go: nothing is attached or cached, and
    // no tie made over the record still lives.
    EXPECT_TRUE(attachedTo(record).isEmpty());
    EXPECT_TRUE(cached(record).isEmpty());
    EXPECT_EQ(services.holders(), baseline);
}

TEST_F(SharedRecordTest, ThreadsThatOpenAndWrapOneRecordShareOneLiveObject) {
    struct Case {
        const char* what;
        bool proxyAttach;
    };
    for (const Case& c :
         {Case{"attached to the record", true}, Case{"found in the cache", false}}) {
        Host::CoreSettings settings;
        settings.proxyAttach = c.proxyAttach;
        start(settings);
        const DynamicRecord record = freeRecord(u"Wing");
        Unexpected unexpected;
        onThreads(4, 2000, [&](int thread, int round) {
            try {
                // Two answers held at once, in either order, and what the core's factory
                // knows over the record meanwhile: one object.
                const bool openFirst = (thread + round) % 2 == 0;
                const AssembleRef first = openFirst
                                              ? manager->openAssembleProcess(u"Wing", pfw.root)
                                              : manager->wrapAssembleProcess(record);
                const AssembleRef second = openFirst
                                               ? manager->wrapAssembleProcess(record)
                                               : manager->openAssembleProcess(u"Wing", pfw.root);
                const ZORIService known = objectFactory->getKAMObject(record);
                if (idOf(first) != idOf(second)) unexpected.note("open and wrap differ");
                if (idOf(known) != idOf(first)) unexpected.note("the core knows another object");
                first->setPartName(u"Left");
                if (utf8(second->getName()) != "Wing") unexpected.note("another name");
            } catch (const ZORException_19& e) {
                unexpected.note(e.what());
            }
        });
        EXPECT_EQ(unexpected.seen(), std::set<std::string>{}) << c.what;
        EXPECT_TRUE(attachedTo(record).isEmpty()) << c.what;
        EXPECT_TRUE(cached(record).isEmpty()) << c.what;
    }
}

// Makers open the children of several containers over and over (every other making refused,
// each one slowed while its tie stands attached) and let them go. Beside them each reader
// walks objects of its own: the children of its container and the objects it links to, a
// recovery process whose CompReps name them, and the notifications of both. Whatever a reader
// is handed is whole: its calls answer; nothing is still being made or could not be made.
TEST_F(SharedRecordTest, ReadersAreHandedOnlyObjectsWhoseMakingHasFinished) {
    constexpr int kReaders = 3, kMakers = 3, kChildren = 4, kRounds = 1500;
    std::vector<Walked> walked;
    for (int r = 0; r < kReaders; ++r)
        walked.push_back(walkedObjects("Box" + std::to_string(r), kChildren));
    std::atomic<int> next{0}, made{0}, refused{0}, met{0}, failed{0};
    Unexpected unexpected;
    {
        const EveryOtherCallFails failing("getTypeOptions", std::chrono::microseconds(20));
        onThreads(
            kReaders, kRounds,
            [&](int thread, int) {
                const Walked& mine = walked[static_cast<std::size_t>(thread)];
                try {
                    const auto call = [&](const ZORSmartPointer<IKAMObjectInterface>& object) {
                        if (!object) return;
                        object->getName();
                        met.fetch_add(1, std::memory_order_relaxed);
                    };
                    for (const auto& child : mine.box->getChildrenOfType({})) call(child);
                    for (const auto& linked : mine.box->getRelatedObjects()) call(linked);
                    for (const auto& rep : mine.holder->getCompReps()) call(rep);
                    mine.box->notifyChildren();
                    mine.box->notifyRelatedObjects();
                } catch (const ZORException_19& e) {
                    failed.fetch_add(1, std::memory_order_relaxed);
                    unexpected.note(e.what());
                }
            },
            [&](int) {
                const int n = next.fetch_add(1, std::memory_order_relaxed);
                const Walked& theirs = walked[static_cast<std::size_t>(n % kReaders)];
                try {
                    manager->openAssembleProcess(
                        ZORUString::fromUTF8("Part" + std::to_string(n / kReaders % kChildren)),
                        theirs.box);
                    made.fetch_add(1, std::memory_order_relaxed);
                } catch (const ZORException_19& e) {
                    if (e.what() == kRefusal)
                        refused.fetch_add(1, std::memory_order_relaxed);
                    else {
                        failed.fetch_add(1, std::memory_order_relaxed);
                        unexpected.note("open: " + e.what());
                    }
                }
            },
            kMakers);
    }
    std::cout << "readers " << kReaders << " x " << kRounds << " walks, makers " << kMakers << ": "
              << made.load() << " opened, " << refused.load() << " refused, " << met.load()
              << " objects met, " << failed.load() << " failed\n";
    EXPECT_EQ(unexpected.seen(), std::set<std::string>{});
    EXPECT_GT(made.load(), 0);
    EXPECT_GT(refused.load(), 0);
    EXPECT_GT(met.load(), 0);
}

// A host that walks the model while the core is asked about an object being made, on the
// making's own thread: the walks find no object over its record yet, and nothing still being
// made; once the making is done they find the object made.
TEST_F(SharedRecordTest, WalksOnTheMakingsOwnThreadFindItsObjectOnlyOnceItIsMade) {
    const Walked walked = walkedObjects("Box", 1);
    std::string raised = "not walked";
    ZORSmartPointer<IKAMObjectInterface> rep;
    std::size_t children = 9;
    AssembleRef opened;
    {
        const DuringFirstCall walking("getTypeOptions", [&] {
            raised = raisedText([&] {
                rep = walked.holder->getCompReps().at(0);
                children = walked.box->getChildrenOfType({}).length();
            });
        });
        opened = manager->openAssembleProcess(u"Part0", walked.box);
    }
    EXPECT_EQ(raised, "");
    EXPECT_FALSE(rep);
    EXPECT_EQ(children, 0u);
    EXPECT_EQ(idOf(walked.holder->getCompReps().at(0)), idOf(opened));
    EXPECT_EQ(walked.box->getChildrenOfType({}).length(), 1u);
}

// Standard output goes nowhere while it lives: the trace lines of many threads.
class QuietOutput {
  public:
    QuietOutput() {
        std::cout.flush();
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(nowhere, STDOUT_FILENO);
        ::close(nowhere);
    }
    ~QuietOutput() {
        std::cout.flush();
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

  private:
    int m_saved = -1;
};

TEST_F(SharedRecordTest, TheTraceLevelChangesWhileOtherThreadsCreate) {
    Unexpected unexpected;
    std::atomic<int> traced{0};
    {
        const QuietOutput quiet;
        // The level starts up and only begins to change once an object has been made under it,
        // so that a starved changer cannot leave every create at level 0.
        manager->setTraceLevel(3);
        onThreads(
            3, 500,
            [&](int, int) {
                try {
                    const AssembleRef object = create(u"Wing");
                    // An object copies the level its manager had when it was made.
                    if (object->getTraceLevel() != 0) traced.fetch_add(1);
                    object->setTraceLevel(0);
                } catch (const ZORException_19& e) {
                    unexpected.note(e.what());
                }
            },
            [&](int round) {
                manager->setTraceLevel(round % 2 == 0 || traced.load() == 0 ? 3 : 0);
            });
        manager->setTraceLevel(0);
    }
    EXPECT_EQ(unexpected.seen(), std::set<std::string>{});
    EXPECT_GT(traced.load(), 0) << "no object was made while the manager traced";
}

TEST_F(SharedRecordTest, TheMemoryOfCreateOpenReleaseCyclesComesBack) {
    // A benchmark runs a million of them; what each cycle left behind would show here too.
    const std::size_t records = Pfw::liveRecordsOf(pfw.root);
    const int objects = services.holders();
    for (int cycle = 0; cycle < 10000; ++cycle) {
        const AssembleRef made = create(u"Cycle");
        const DynamicRecord record(made->getPFWObject());
        ASSERT_EQ(manager->openAssembleProcess(u"Cycle", pfw.root).get(), made.get()) << cycle;
        ASSERT_TRUE(record->deleteObject().isOk());
    }
    EXPECT_EQ(Pfw::liveRecordsOf(pfw.root), records);
    EXPECT_EQ(services.holders(), objects);
}

}  // namespace
