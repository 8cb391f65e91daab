// The one-byte lock: taken at once when free, given back at the end, and the waiting
// thread's back-off between attempts while it is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/ByteSpinLock.h"

namespace {

using ZOR::KAM::ByteSpinGuard;
using ZOR::KAM::LockByte;
using ZOR::KAM::SpinBackoff;

// Writes "p" per pause hint and "y" per yield; lets `held` go at its third yield, as a holder
// on another thread would.
struct RecordingProcessor {
    static inline std::string log;
    static inline LockByte* held = nullptr;
    static inline int yields = 0;

    static void reset(LockByte* byte) {
        log.clear();
        held = byte;
        yields = 0;
    }
    static void pause() { log += "p"; }
    static void yield() {
        log += "y";
        if (++yields == 3 && held) held->store(0);
    }
};

TEST(ByteSpinLock, TheWaitsBetweenAttemptsAreOneTwoFourEightAndSixteenPausesThenYields) {
    RecordingProcessor::reset(nullptr);
    SpinBackoff<RecordingProcessor> backoff;
    for (int attempt = 0; attempt < 7; ++attempt) {
        backoff.wait();
        RecordingProcessor::log += "|";
    }
    EXPECT_EQ(RecordingProcessor::log, "p|pp|pppp|pppppppp|pppppppppppppppp|y|y|");
}

TEST(ByteSpinLock, AFreeLockIsTakenAtOnceAHeldOneOnceItIsLetGo) {
    LockByte byte{0};
    RecordingProcessor::reset(&byte);
    {
        const ByteSpinGuard<RecordingProcessor> guard(byte);
        EXPECT_EQ(byte.load(), 1);
    }
    EXPECT_EQ(byte.load(), 0);
    EXPECT_EQ(RecordingProcessor::log, "");

    byte.store(1);  // held elsewhere until the waiter's third yield
    {
        const ByteSpinGuard<RecordingProcessor> guard(byte);
        EXPECT_EQ(byte.load(), 1);
    }
    EXPECT_EQ(std::count(RecordingProcessor::log.begin(), RecordingProcessor::log.end(), 'p'), 31);
    EXPECT_EQ(RecordingProcessor::log.substr(31), "yyy");
    EXPECT_EQ(byte.load(), 0);
}

}  // namespace
