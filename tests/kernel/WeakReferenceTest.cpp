// Weak references: they resolve to the live service with one counted reference, never keep
// it alive, never hand out a service that has ended, and survive the service themselves.
#include <ZOR/ZORWeakReference.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/CoreWeakService.h"
#include "support/CountingService.h"

using namespace ZOR;
using ZOR::Test::WeakTestService;

namespace {

WeakTestService* impl(const ZORIService& s) {
    return static_cast<WeakTestService*>(s.getService());
}

TEST(WeakReference, ResolvesToTheLiveServiceWithoutHoldingIt) {
    std::atomic<int> ended{0};
    ZORIService strong = WeakTestService::make(&ended);
    ZORWeakReference weak(strong);
    EXPECT_EQ(impl(strong)->referenceCount(), 1) << "making a weak reference counts nothing";
    EXPECT_FALSE(weak.isEmpty());
    EXPECT_FALSE(weak.expired());
    {
        ZORIService again = weak.lock();
        EXPECT_EQ(again.getService(), strong.getService());
        EXPECT_EQ(impl(strong)->referenceCount(), 2);
    }
    EXPECT_EQ(impl(strong)->referenceCount(), 1);

    strong = ZORIService();
    EXPECT_EQ(ended, 1) << "the weak reference kept the service alive";
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weak.lock().isEmpty());
}

TEST(WeakReference, CopiesShareTheTargetAndOutliveIt) {
    std::atomic<int> ended{0};
    ZORIService strong = WeakTestService::make(&ended);
    ZORWeakReference first(strong);
    ZORWeakReference copy(first);
    ZORWeakReference assigned;
    assigned = copy;
    ZORWeakReference moved(std::move(copy));
    EXPECT_TRUE(copy.isEmpty());

    first.reset();
    EXPECT_TRUE(first.lock().isEmpty());
    EXPECT_EQ(assigned.lock().getService(), strong.getService());
    EXPECT_EQ(moved.lock().getService(), strong.getService());

    strong = ZORIService();
    EXPECT_EQ(ended, 1);
    // The control block stays valid for every holder after the service has ended.
    EXPECT_TRUE(assigned.lock().isEmpty());
    EXPECT_TRUE(moved.expired());
    assigned = moved;
    EXPECT_TRUE(assigned.lock().isEmpty());
}

TEST(WeakReference, ServiceWithoutSupportOrNoServiceNeverResolves) {
    ZOR::Test::CountingService plain;
    ZORIService held(&plain);
    const int before = plain.count();
    ZORWeakReference weak(held);
    EXPECT_EQ(plain.count(), before) << "the support query must count nothing";
    EXPECT_TRUE(weak.isEmpty());
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weak.lock().isEmpty());

    ZORWeakReference none{ZORIService()};
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none.lock().isEmpty());
}

// A service that ends by another road than its last release (here: destroyed while still
// counted) ends its weak references too.
TEST(WeakReference, DestroyedTargetEndsWeakReferences) {
    struct Local : WeakTestService {
        Local() : WeakTestService(nullptr) {}
    };
    ZORWeakReference weak;
    {
        Local local;
        ZORIService held(&local);
        weak = ZORWeakReference(held);
        EXPECT_FALSE(weak.expired());
        held.forgetReference();  // the service ends with its scope, still counted
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weak.lock().isEmpty());
}

// Many threads resolve and drop the service while the owner lets go of it: the service
// ends exactly once, and no resolution succeeds after it has ended (ASan sees any use of
// the freed service).
TEST(WeakReference, ConcurrentLocksNeverReviveAnEndedService) {
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> ended{0};
        ZORIService strong = WeakTestService::make(&ended);
        ZORWeakReference weak(strong);
        std::atomic<bool> go{false};
        std::atomic<int> lateLocks{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                while (!go) std::this_thread::yield();
                for (int i = 0; i < 2000; ++i) {
                    ZORIService s = weak.lock();
                    if (!s) break;
                    if (ended.load() != 0) ++lateLocks;
                }
            });
        go = true;
        strong = ZORIService();
        for (auto& th : threads) th.join();
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(lateLocks, 0);
        EXPECT_TRUE(weak.lock().isEmpty());
    }
}

}  // namespace
