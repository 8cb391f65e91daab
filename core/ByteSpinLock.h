// A lock of one byte (0 free, 1 held) for short sections that many threads may enter at
// once: taken by one compare-and-swap with no system call when nobody holds it. A waiting
// thread backs off between attempts with 1, 2, 4, 8 and 16 pause hints (31 in all), then
// gives up the rest of its time slice before every further attempt. Not recursive.
#pragma once

#include <atomic>
#include <thread>

namespace ZOR::KAM {

// What a waiting thread does between attempts, on the processor it runs on.
struct HostProcessor {
    static void pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
        __asm__ __volatile__("yield");
#endif
    }
    static void yield() noexcept {
        std::this_thread::yield();
    }
};

using LockByte = std::atomic<unsigned char>;
static_assert(sizeof(LockByte) == 1 && LockByte::is_always_lock_free);

// What a thread waiting for a held lock does before its next attempt: a run of pause hints
// that doubles from 1 to 16, then a yield of its time slice every time.
template <class Processor = HostProcessor>
class SpinBackoff {
  public:
    static constexpr unsigned kLongestSpin = 16;

    void wait() noexcept {
        if (m_spin > kLongestSpin) {
            Processor::yield();
            return;
        }
        for (unsigned i = 0; i < m_spin; ++i) Processor::pause();
        m_spin *= 2;
    }

  private:
    unsigned m_spin = 1;
};

// Holds the lock from construction to destruction, also when the section raises.
template <class Processor = HostProcessor>
class ByteSpinGuard {
  public:
    explicit ByteSpinGuard(LockByte& byte) noexcept : m_byte(byte) {
        for (SpinBackoff<Processor> backoff; !tryTake();) backoff.wait();
    }
    ~ByteSpinGuard() { m_byte.store(0, std::memory_order_release); }
    ByteSpinGuard(const ByteSpinGuard&) = delete;
    ByteSpinGuard& operator=(const ByteSpinGuard&) = delete;

  private:
    bool tryTake() noexcept {
        unsigned char expected = 0;
        return m_byte.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                              std::memory_order_relaxed);
    }

    LockByte& m_byte;
};

}  // namespace ZOR::KAM
