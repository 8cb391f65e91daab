// A trace level: read on every call, and changed by whoever calls its setter, on whatever
// thread, while other threads read it. Nothing else is published through it, so relaxed
// order suffices; it reads and writes as the plain number it stands for.
#pragma once

#include <ZOR/ZORTypes.h>

#include <atomic>

namespace ZOR::KAM {

class TraceLevel {
  public:
    TraceLevel(ZORInt64 level = 0) noexcept : m_level(level) {}
    TraceLevel(const TraceLevel&) = delete;
    TraceLevel& operator=(const TraceLevel&) = delete;

    TraceLevel& operator=(ZORInt64 level) noexcept {
        m_level.store(level, std::memory_order_relaxed);
        return *this;
    }
    operator ZORInt64() const noexcept { return m_level.load(std::memory_order_relaxed); }

  private:
    std::atomic<ZORInt64> m_level;
};

}  // namespace ZOR::KAM
