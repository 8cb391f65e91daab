// The GUIDs of new records: random version-4 UUIDs that never repeat, whether drawn by one
// thread, by several at once, or by a forked child after its parent.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <thread>
#include <unordered_set>
#include <vector>

#include "persistence/RecordGuid.h"

using namespace ZOR;

namespace {

struct GuidHash {
    std::size_t operator()(const ZORUUID& id) const {
        return id.hi ^ (id.lo * 0x9e3779b97f4a7c15ULL);
    }
};

bool isVersion4(const ZORUUID& id) {
    return ((id.hi >> 12) & 0xf) == 4 && (id.lo >> 62) == 2;
}

TEST(RecordGuid, AMillionDrawsAreDistinctVersion4Uuids) {
    constexpr int kDraws = 1'000'000;
    std::unordered_set<ZORUUID, GuidHash> seen;
    seen.reserve(kDraws);
    int notVersion4 = 0;
    for (int i = 0; i < kDraws; ++i) {
        const ZORUUID id = Pfw::newRecordGuid();
        if (!isVersion4(id)) ++notVersion4;
        seen.insert(id);
    }
    EXPECT_EQ(notVersion4, 0);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kDraws));
}

TEST(RecordGuid, ThreadsDrawingAtOnceNeverMeet) {
    constexpr int kThreads = 4, kEach = 50'000;
    std::vector<std::vector<ZORUUID>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&drawn, t] {
            for (int i = 0; i < kEach; ++i) drawn[t].push_back(Pfw::newRecordGuid());
        });
    for (std::thread& t : threads) t.join();
    std::unordered_set<ZORUUID, GuidHash> seen;
    for (const auto& ids : drawn) seen.insert(ids.begin(), ids.end());
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
}

// A child inherits its parent's memory, random bytes not yet used included: it must not hand
// out the GUIDs that the parent hands out next.
TEST(RecordGuid, AForkedChildDrawsOtherGuidsThanItsParent) {
    (void)Pfw::newRecordGuid();  // the parent holds a block with unused bytes
    constexpr int kEach = 100;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        for (int i = 0; i < kEach; ++i) {
            const ZORUUID id = Pfw::newRecordGuid();
            if (write(pipeEnds[1], &id, sizeof id) != sizeof id) _exit(2);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    std::set<std::pair<ZORUInt64, ZORUInt64>> parent;
    for (int i = 0; i < kEach; ++i) {
        const ZORUUID id = Pfw::newRecordGuid();
        parent.insert({id.hi, id.lo});
    }
    int shared = 0, received = 0;
    ZORUUID id;
    while (read(pipeEnds[0], &id, sizeof id) == sizeof id) {
        ++received;
        shared += parent.count({id.hi, id.lo}) != 0;
    }
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(received, kEach);
    EXPECT_EQ(shared, 0);
}

}  // namespace
