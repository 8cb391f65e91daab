#include <ZOR/ZORWeakReference.h>

#include <atomic>

namespace ZOR {

struct ZORWeakControlBlock {
    ZORIServiceInterface* target;
    // The service's reference count; 0 once the service has ended (or not yet begun).
    std::atomic<ZORInt32> strong;
    // The target plus every weak reference that holds the block.
    std::atomic<ZORInt32> holders{1};

    void hold() noexcept { holders.fetch_add(1, std::memory_order_relaxed); }
    void drop() noexcept {
        if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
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
    : m_block(new ZORWeakControlBlock{self, initialCount}) {}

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

}  // namespace ZOR
