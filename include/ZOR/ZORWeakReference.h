// Weak references to framework services: a holder that neither keeps a service alive nor
// hands out one that has ended.
//
// A service that supports them embeds a ZORWeakReferenceTarget, counts its references with
// it and answers ZORIWeakReferenceSupportInterface by handing out the target's control
// block. The block outlives the service for as long as a weak reference holds it; the
// service's reference count lives in it, so that "still alive?" and "one more reference"
// are a single atomic step and a reference can never be taken on a service whose last
// reference is being released on another thread.
#pragma once

#include <ZOR/ZORSmartPointer.h>

#include <cstddef>
#include <new>

namespace ZOR {

// The kernel's shared block between a service and its weak references; opaque here.
struct ZORWeakControlBlock;

struct ZORIWeakReferenceSupportInterface : ZORIServiceInterface {
    // The service's control block, with one more holder counted for the caller, who gives
    // it back through the weak reference that adopts it. Never null.
    virtual ZORWeakControlBlock* getWeakControlBlock() = 0;

  protected:
    ~ZORIWeakReferenceSupportInterface() = default;
};

class ZORWeakReference {
  public:
    ZORWeakReference() noexcept = default;
    // Refers to the service held by `target`. A service without weak-reference support,
    // or an empty value, gives an empty weak reference that never resolves. Counts no
    // reference on the service, not even for a moment.
    explicit ZORWeakReference(const ZORIService& target);
    ZORWeakReference(const ZORWeakReference& other) noexcept;
    ZORWeakReference(ZORWeakReference&& other) noexcept;
    ZORWeakReference& operator=(const ZORWeakReference& other) noexcept;
    ZORWeakReference& operator=(ZORWeakReference&& other) noexcept;
    ~ZORWeakReference();

    // A counted reference to the service while it lives; empty once its last reference
    // has been released (or it was destroyed), and for an empty weak reference.
    ZORIService lock() const;
    // True once lock() can no longer answer a service (also for an empty weak reference).
    bool expired() const noexcept;
    // Forgets the service.
    void reset() noexcept;
    // True when the weak reference was made from no supporting service, or reset.
    bool isEmpty() const noexcept { return m_block == nullptr; }

  private:
    ZORWeakControlBlock* m_block = nullptr;
};

// The target side, embedded by a service that supports weak references: its reference
// count and its control block. The service's addReference and releaseReference go through
// it; when releaseReference answers true the service ends, and every weak reference to it
// already resolves to nothing. Destroying the target (the service's end by any other road)
// also ends every weak reference.
class ZORWeakReferenceTarget {
  public:
    // `self` is the view that lock() hands out; `initialCount` the references the service
    // starts with.
    explicit ZORWeakReferenceTarget(ZORIServiceInterface* self, ZORInt32 initialCount = 0);
    ~ZORWeakReferenceTarget();
    ZORWeakReferenceTarget(const ZORWeakReferenceTarget&) = delete;
    ZORWeakReferenceTarget& operator=(const ZORWeakReferenceTarget&) = delete;

    void addReference() noexcept;
    // Counts one reference fewer; true when that was the last one.
    bool releaseReference() noexcept;
    ZORInt32 referenceCount() const noexcept;
    // What the service's getWeakControlBlock answers.
    ZORWeakControlBlock* shareControlBlock() noexcept;

  private:
    ZORWeakControlBlock* m_block;
};

// The base of a counted service that supports weak references: its target. When the service
// is made with `new`, the target's control block lives in the same allocation, just in front
// of the object: one allocation serves both, and a count touches the line beside the object's
// first instead of a block of its own elsewhere on the heap. The memory goes back at the later
// of the object's deletion and the end of the last weak reference that holds the block; in
// between, nothing reads or writes the ended object's memory, only the block in front of it.
//
// A service made any other way (a local, a member, made with placement new in storage of
// another object) counts in a block of its own, as a lone ZORWeakReferenceTarget does; so
// does one whose making made another such service first, before its own target was built.
class ZORWeakCounted {
  public:
    static void* operator new(std::size_t size);
    static void operator delete(void* object) noexcept;
    static void operator delete(void* object, std::size_t size) noexcept;
    // The block in front keeps the object aligned as the global allocation does, and no more:
    // a type that needs more cannot be made with `new`.
    static void* operator new(std::size_t size, std::align_val_t alignment) = delete;
    // The class-level forms above hide the global placement form; it stays available.
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

  protected:
    explicit ZORWeakCounted(ZORIServiceInterface* self, ZORInt32 initialCount = 0)
        : m_count(self, initialCount) {}
    ~ZORWeakCounted() = default;

    // The service's reference count and weak-reference target.
    ZORWeakReferenceTarget m_count;
};

}  // namespace ZOR
