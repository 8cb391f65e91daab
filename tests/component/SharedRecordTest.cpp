// Host threads that meet on one record, through the real managers and ties: makings that fail
// while other threads reach the tie they attached, one live object per record however the
// threads open and wrap it, the managers' trace level written while they create, and the
// memory of many create-open-release cycles coming back.
// Each test runs a bounded number of rounds; the sanitizer presets run them too.
#include <ZOR/KAM/IKAMProxyCacheInterface.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "component/ComponentFixture.h"
#include "platform/persistence/PfwHost.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

constexpr const char* kRefusal = "the core cannot answer now";

// Refuses every other call of one operation of the host's services, on whichever thread.
class EveryOtherCallFails final : public Host::CallHooks {
  public:
    explicit EveryOtherCallFails(std::string operation)
        : m_operation(std::move(operation)), m_previous(Host::callHooks()) {
        Host::installCallHooks(this);
    }
    ~EveryOtherCallFails() { Host::installCallHooks(m_previous); }
    ZORResult_19_0 onCall(std::string_view operation, ZORInt64) override {
        if (operation == m_operation && m_seen.fetch_add(1, std::memory_order_relaxed) % 2 == 1)
            return ZORResult_19_0(7, kRefusal);
        return {};
    }

  private:
    const std::string m_operation;
    Host::CallHooks* const m_previous;
    std::atomic<long> m_seen{0};
};

// Runs work(thread, round) on `workers` threads at once, `rounds` times each, and beside them
// alongside(round) on one more thread, over and over for as long as they run.
template <class Work, class Alongside>
void onThreads(int workers, int rounds, Work work, Alongside alongside) {
    std::atomic<int> ready{0};
    std::atomic<int> finished{0};
    const auto start = [&] {
        ready.fetch_add(1);
        while (ready.load() <= workers) std::this_thread::yield();
    };
    std::vector<std::thread> running;
    for (int t = 0; t < workers; ++t)
        running.emplace_back([&, t] {
            start();
            for (int round = 0; round < rounds; ++round) work(t, round);
            finished.fetch_add(1);
        });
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
            [&](int round) { manager->setTraceLevel(round % 2 == 0 ? 3 : 0); });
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
