/*
 * Makes random version-4 GUIDs out of a per-thread block of kernel random bytes. newRecordGuid
 * takes 16 bytes from its thread's block, which refills itself when the rest is too short or when
 * the fork generation has moved on. The fork handler, registered at static initialisation, raises
 * that generation in a child, so a block copied by the fork is not used again there.
 */
#include "RecordGuid.h"

#include <pthread.h>
#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace ZOR::Pfw {

namespace {

// Bumped in a forked child: every thread's block from before the fork is stale there.
std::atomic<std::uint64_t> g_forkGeneration{0};

void dropBlocksInChild() {
    g_forkGeneration.fetch_add(1, std::memory_order_relaxed);
}

struct RandomBlock {
    static constexpr std::size_t kBytes = 4096;
    unsigned char bytes[kBytes];
    // Starts as spent, so the first take fills the block.
    std::size_t used = kBytes;
    std::uint64_t generation = 0;

    void refill() {
        std::size_t filled = 0;
        while (filled < kBytes) {
            const ssize_t got = getrandom(bytes + filled, kBytes - filled, 0);
            if (got < 0) {
                if (errno == EINTR) continue;
                throw std::system_error(errno, std::generic_category(), "getrandom");
            }
            filled += static_cast<std::size_t>(got);
        }
        used = 0;
    }

    const unsigned char* take(std::size_t n) {
        const std::uint64_t now = g_forkGeneration.load(std::memory_order_relaxed);
        // One block serves 4096 / 16 = 256 GUIDs. A refill that throws leaves used and generation
        // alone, so the next take tries again.
        if (used + n > kBytes || generation != now) {
            refill();
            generation = now;
        }
        const unsigned char* out = bytes + used;
        used += n;
        return out;
    }
};

const bool g_forkHandler = [] {
    pthread_atfork(nullptr, nullptr, dropBlocksInChild);
    return true;
}();

}  // namespace

ZORUUID newRecordGuid() {
    (void)g_forkHandler;
    thread_local RandomBlock block;
    const unsigned char* b = block.take(16);
    ZORUUID id;
    for (int i = 0; i < 8; ++i) id.hi = (id.hi << 8) | b[i];
    for (int i = 8; i < 16; ++i) id.lo = (id.lo << 8) | b[i];
    // RFC 4122: version 4 in the high nibble of the seventh byte, variant 10 in the top bits
    // of the ninth.
    id.hi = (id.hi & ~0x000000000000f000ULL) | 0x0000000000004000ULL;
    id.lo = (id.lo & ~0xc000000000000000ULL) | 0x8000000000000000ULL;
    return id;
}

}  // namespace ZOR::Pfw
