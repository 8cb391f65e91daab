#include <ZOR/ZORWeakReference.h>

#include <atomic>
#include <cstdint>
#include <utility>

namespace ZOR {

// A block of its own, or the front of a service's allocation (see ZORWeakCounted): either way
// the start of a block of the global allocation, given back whole by the last holder.
struct ZORWeakControlBlock {
    ZORIServiceInterface* target;
    // The service's reference count; 0 once the service has ended (or not yet begun).
    std::atomic<ZORInt32> strong;
    // The target plus every weak reference that holds the block; for the front of a
    // service's allocation, the allocation too, until the service's deletion gives it back.
    // 0 in the front of an allocation that no target took.
    std::atomic<ZORInt32> holders{1};

    void hold() noexcept { holders.fetch_add(1, std::memory_order_relaxed); }
    void drop() noexcept {
        if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) free();
    }
    // Whatever follows the block in its allocation has ended already.
    void free() noexcept {
        this->~ZORWeakControlBlock();
        ::operator delete(this);
    }
    // One more reference, only while at least one stands: a count that has reached 0
    // never rises again, so the service cannot come back to life.
    bool tryAcquire() noexcept {
        ZORInt32 n = strong.load(std::memory_order_relaxed);
        while (n > 0)
            if (strong.compare_exchange_weak(n, n + 1, std::memory_order_acquire,
                                             std::memory_order_relaxed))
                return true;
        return false;
    }
};

namespace {

// What lies in front of a service made by ZORWeakCounted's operator new; the service stays
// aligned as the global allocation aligns.
constexpr std::size_t kFront = alignof(std::max_align_t);
static_assert(sizeof(ZORWeakControlBlock) <= kFront);

ZORWeakControlBlock* frontOf(void* object) noexcept {
    return reinterpret_cast<ZORWeakControlBlock*>(static_cast<char*>(object) - kFront);
}

// The allocation that ZORWeakCounted's operator new made last on this thread, while its
// service is being built: the first target built inside it takes the block in front. Another
// such allocation made meanwhile (while the arguments are evaluated, or by a base built
// before the target) takes its place, and the first service then counts in a block of its
// own. Every service of the kind builds its target while it is being built, and a making
// that fails before gives the allocation back on this thread: an allocation no longer
// pending is never offered.
struct PendingAllocation {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    ZORWeakControlBlock* front = nullptr;
};
thread_local PendingAllocation t_pending;

ZORWeakControlBlock* blockFor(const void* target, ZORIServiceInterface* self,
                              ZORInt32 initialCount) {
    PendingAllocation& pending = t_pending;
    const auto at = reinterpret_cast<std::uintptr_t>(target);
    if (pending.front && at >= pending.begin && at < pending.end) {
        ZORWeakControlBlock* const block = std::exchange(pending, {}).front;
        block->target = self;
        block->strong.store(initialCount, std::memory_order_relaxed);
        block->holders.store(2, std::memory_order_relaxed);  // the target and the allocation
        return block;
    }
    return ::new (::operator new(sizeof(ZORWeakControlBlock)))
        ZORWeakControlBlock{self, initialCount};
}

ZORWeakControlBlock* blockOf(const ZORIService& target) {
    ZORIServiceInterface* service = target.getService();
    if (!service) return nullptr;
    // The bare query counts nothing; a narrowing cast would add and release a reference,
    // and that release could end a service that is still being built with count 0.
    void* view = nullptr;
    if (service->getInterface(InterfaceIdentity<ZORIWeakReferenceSupportInterface>::uuid, &view) !=
            0 ||
        !view)
        return nullptr;
    return static_cast<ZORIWeakReferenceSupportInterface*>(view)->getWeakControlBlock();
}
}  // namespace

ZORWeakReference::ZORWeakReference(const ZORIService& target) : m_block(blockOf(target)) {}

ZORWeakReference::ZORWeakReference(const ZORWeakReference& other) noexcept
    : m_block(other.m_block) {
    if (m_block) m_block->hold();
}

ZORWeakReference::ZORWeakReference(ZORWeakReference&& other) noexcept : m_block(other.m_block) {
    other.m_block = nullptr;
}

ZORWeakReference& ZORWeakReference::operator=(const ZORWeakReference& other) noexcept {
    if (m_block != other.m_block) {
        if (other.m_block) other.m_block->hold();
        reset();
        m_block = other.m_block;
    }
    return *this;
}

ZORWeakReference& ZORWeakReference::operator=(ZORWeakReference&& other) noexcept {
    if (this != &other) {
        reset();
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

ZORWeakReference::~ZORWeakReference() {
    reset();
}

void ZORWeakReference::reset() noexcept {
    if (m_block) m_block->drop();
    m_block = nullptr;
}

bool ZORWeakReference::expired() const noexcept {
    return !m_block || m_block->strong.load(std::memory_order_acquire) == 0;
}

ZORIService ZORWeakReference::lock() const {
    if (!m_block || !m_block->tryAcquire()) return {};
    // The reference taken above keeps the service alive while the value takes its own;
    // giving the first one back then cannot be the last release.
    ZORIService held(m_block->target);
    m_block->strong.fetch_sub(1, std::memory_order_release);
    return held;
}

ZORWeakReferenceTarget::ZORWeakReferenceTarget(ZORIServiceInterface* self, ZORInt32 initialCount)
    : m_block(blockFor(this, self, initialCount)) {}

ZORWeakReferenceTarget::~ZORWeakReferenceTarget() {
    m_block->strong.store(0, std::memory_order_release);
    m_block->drop();
}

void ZORWeakReferenceTarget::addReference() noexcept {
    m_block->strong.fetch_add(1, std::memory_order_relaxed);
}

bool ZORWeakReferenceTarget::releaseReference() noexcept {
    return m_block->strong.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

ZORInt32 ZORWeakReferenceTarget::referenceCount() const noexcept {
    return m_block->strong.load(std::memory_order_acquire);
}

ZORWeakControlBlock* ZORWeakReferenceTarget::shareControlBlock() noexcept {
    m_block->hold();
    return m_block;
}

void* ZORWeakCounted::operator new(std::size_t size) {
    char* const raw = static_cast<char*>(::operator new(kFront + size));
    auto* const front = ::new (raw) ZORWeakControlBlock{nullptr, 0, 0};
    const auto begin = reinterpret_cast<std::uintptr_t>(raw + kFront);
    t_pending = {begin, begin + size, front};
    return raw + kFront;
}

void ZORWeakCounted::operator delete(void* object) noexcept {
    if (!object) return;
    ZORWeakControlBlock* const front = frontOf(object);
    // A target that took the block counted the allocation as one of its holders.
    if (front->holders.load(std::memory_order_relaxed) != 0) {
        front->drop();
        return;
    }
    // No target took it: another allocation took its place, or the making failed before the
    // target was built, and the allocation may still be pending.
    if (t_pending.front == front) t_pending = {};
    front->free();
}

void ZORWeakCounted::operator delete(void* object, std::size_t) noexcept {
    ZORWeakCounted::operator delete(object);
}

}  // namespace ZOR
