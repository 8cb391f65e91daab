// Weak references: they resolve to the live service with one counted reference, never keep
// it alive, never hand out a service that has ended, and survive the service themselves.
#include <ZOR/ZORWeakReference.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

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

// --- services whose control block shares their allocation ---

// True once the memory at `p` has gone back to the heap, where the build can tell (under
// AddressSanitizer); elsewhere the leak check and the sanitizer legs cover the release.
bool releasedToHeap(const void* p) {
#if defined(__SANITIZE_ADDRESS__)
    return __asan_address_is_poisoned(p) != 0;
#else
    (void)p;
    return false;
#endif
}
constexpr bool kSeesReleases =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

// A counted service on the kernel's base, ending at its last release; *ended is raised when
// it ends. It may hold another service (made while its own making was pending).
class Counted : public ZORIWeakReferenceSupportInterface,
                private ReleasedObject,
                public ZORWeakCounted {
  public:
    explicit Counted(std::atomic<int>* ended, ZORIService held = {})
        : ZORWeakCounted(this), m_ended(ended), m_held(std::move(held)) {}
    virtual ~Counted() { m_ended->fetch_add(1); }

    void addReference() override { m_count.addReference(); }
    void releaseReference(void** released) override {
        *released = m_count.releaseReference() ? static_cast<ReleasedObject*>(this) : nullptr;
    }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        if (iid != InterfaceIdentity<ZORIWeakReferenceSupportInterface>::uuid) return 1;
        *out = static_cast<ZORIWeakReferenceSupportInterface*>(this);
        return 0;
    }
    std::string getServiceName() override { return "ZOR.Test:Counted"; }
    ZORInt64 getInstanceID() override { return reinterpret_cast<ZORInt64>(this); }
    ZORWeakControlBlock* getWeakControlBlock() override { return m_count.shareControlBlock(); }

  private:
    void destroy() override { delete this; }

    std::atomic<int>* m_ended;
    ZORIService m_held;
};

// The memory of a service made with `new` goes back at the later of its end and the end of
// its last weak reference, whichever comes first; the service ends at its last release either
// way, and its weak references then resolve to nothing.
TEST(WeakCounted, HeapMadeServiceIsReleasedAfterItsEndAndItsLastWeakReference) {
    for (const bool weakGoesLast : {true, false}) {
        SCOPED_TRACE(weakGoesLast ? "weak reference goes last" : "service goes last");
        std::atomic<int> ended{0};
        auto* made = new Counted(&ended);
        ZORIService strong(made);
        ZORWeakReference weak(strong);
        ZORWeakReference copy(weak);
        EXPECT_EQ(weak.lock().getService(), made);

        if (!weakGoesLast) {
            weak.reset();
            copy.reset();
            EXPECT_FALSE(releasedToHeap(made));
            strong = ZORIService();
            EXPECT_EQ(ended, 1);
            EXPECT_EQ(releasedToHeap(made), kSeesReleases);
            continue;
        }
        strong = ZORIService();
        EXPECT_EQ(ended, 1) << "the weak references kept the service alive";
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(weak.lock().isEmpty());
        EXPECT_FALSE(releasedToHeap(made)) << "released while weak references hold its block";
        weak.reset();
        EXPECT_TRUE(copy.lock().isEmpty());
        EXPECT_FALSE(releasedToHeap(made));
        copy.reset();
        EXPECT_EQ(releasedToHeap(made), kSeesReleases) << "the last weak reference kept it";
    }
}

// Services of the kind made without their own allocation count in a block of their own:
// a local, one made in storage of another service of the kind (after that one's target took
// its allocation's block), and one made while another's making was pending (its arguments
// made a service of the kind first). Each resolves while it lives and ends its weak
// references when it ends, and nothing of it is released twice or kept (the sanitizer legs).
TEST(WeakCounted, ServicesMadeWithoutTheirOwnAllocationCountApart) {
    std::atomic<int> ended{0};
    ZORWeakReference weakLocal;
    {
        Counted local(&ended);
        ZORIService held(&local);
        weakLocal = ZORWeakReference(held);
        EXPECT_EQ(weakLocal.lock().getService(), &local);
        held.forgetReference();  // it ends with its scope
    }
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(weakLocal.expired());

    // A service that makes another of the kind in its own storage, as a tie makes its
    // implementation.
    struct Host : Counted {
        explicit Host(std::atomic<int>* ended) : Counted(ended) {
            inner = ::new (static_cast<void*>(storage)) Counted(ended);
        }
        ~Host() override {
            if (inner) inner->~Counted();
        }
        alignas(Counted) std::byte storage[sizeof(Counted)];
        Counted* inner = nullptr;
    };
    ended = 0;
    auto* host = new Host(&ended);
    ZORIService strongHost(host);
    ZORWeakReference weakHost(strongHost);
    ZORWeakReference weakInner;
    {
        ZORIService held(host->inner);
        weakInner = ZORWeakReference(held);
        EXPECT_EQ(weakInner.lock().getService(), host->inner);
        held.forgetReference();
    }
    host->inner->~Counted();
    host->inner = nullptr;
    EXPECT_TRUE(weakInner.expired());
    EXPECT_EQ(weakHost.lock().getService(), host);
    strongHost = ZORIService();
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(weakHost.expired());
    EXPECT_FALSE(releasedToHeap(host));
    weakHost.reset();
    EXPECT_EQ(releasedToHeap(host), kSeesReleases);

    // The inner service's allocation is made after the outer's and before its target.
    ended = 0;
    ZORWeakReference weakInnerMade;
    auto* outer = new Counted(&ended, [&] {
        ZORIService inner(new Counted(&ended));
        weakInnerMade = ZORWeakReference(inner);
        return inner;
    }());
    ZORIService strongOuter(outer);
    ZORWeakReference weakOuter(strongOuter);
    EXPECT_EQ(weakOuter.lock().getService(), outer);
    EXPECT_FALSE(weakInnerMade.expired());
    strongOuter = ZORIService();
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(weakOuter.lock().isEmpty());
    EXPECT_TRUE(weakInnerMade.lock().isEmpty());
}

// A making that fails gives its allocation back whole, before or after its target was
// built; and the allocation it leaves is never taken for the next object made in the same
// memory, even one counting in a block of its own.
TEST(WeakCounted, FailedMakingLeavesNothingBehind) {
    struct Failing : Counted {
        Failing(std::atomic<int>* ended, bool failLate) : Counted(ended) {
            if (failLate) throw std::runtime_error("late");
        }
    };
    // Same allocation size as a Failing with its block in front, its target inside the
    // range the Failing occupied: the heap is likely to hand it the very same memory.
    struct Neighbour final : ZORIWeakReferenceSupportInterface {
        void addReference() override { target.addReference(); }
        void releaseReference(void** released) override {
            *released = nullptr;
            target.releaseReference();
        }
        ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
            if (iid != InterfaceIdentity<ZORIWeakReferenceSupportInterface>::uuid) return 1;
            *out = static_cast<ZORIWeakReferenceSupportInterface*>(this);
            return 0;
        }
        std::string getServiceName() override { return "ZOR.Test:Neighbour"; }
        ZORInt64 getInstanceID() override { return 0; }
        ZORWeakControlBlock* getWeakControlBlock() override { return target.shareControlBlock(); }

        std::byte pad[alignof(std::max_align_t) + sizeof(Failing) - 2 * sizeof(void*)] = {};
        ZORWeakReferenceTarget target{this};
    };
    const auto failingArgument = []() -> bool { throw std::runtime_error("early"); };

    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "fails after its target" : "fails before its target");
        std::atomic<int> ended{0};
        EXPECT_THROW(new Failing(&ended, late ? true : failingArgument()), std::runtime_error);
        EXPECT_EQ(ended, late ? 1 : 0);

        auto* neighbour = new Neighbour;
        {
            ZORIService held(neighbour);
            ZORWeakReference weak(held);
            EXPECT_EQ(weak.lock().getService(), neighbour);
            EXPECT_EQ(neighbour->target.referenceCount(), 1);
        }
        EXPECT_EQ(neighbour->target.referenceCount(), 0);
        delete neighbour;
    }
}

// Threads that each hold a weak reference of their own race the owner's last release with
// their locks, then let go of their weak references: whichever of the service's end and
// the weak references' ends comes last gives the memory back, once (ASan and TSan see a
// release that comes twice, too early or unordered).
TEST(WeakCounted, LastReleaseRacesLocksAndWeakReferenceEnds) {
    for (int round = 0; round < 100; ++round) {
        std::atomic<int> ended{0};
        ZORIService strong(new Counted(&ended));
        std::atomic<bool> go{false};
        std::atomic<int> lateLocks{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, weak = ZORWeakReference(strong)]() mutable {
                while (!go) std::this_thread::yield();
                for (int i = 0; i < 200; ++i) {
                    ZORIService s = weak.lock();
                    if (!s) break;
                    if (ended.load() != 0) ++lateLocks;
                }
                weak.reset();
            });
        go = true;
        strong = ZORIService();
        for (auto& th : threads) th.join();
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(lateLocks, 0);
    }
}

}  // namespace
