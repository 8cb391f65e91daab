// What the records of one model share.
#pragma once

#include <ZOR/ZORUUID.h>
#include <ZOR/ZORWeakReference.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "GuidIndex.h"

namespace ZOR::Pfw {

// Four UTF-16 code units as one word.
inline std::uint64_t unitWord(const char16_t* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// A text's UTF-16 code units hashed four at a time, inline: every attribute and name lookup
// hashes its key, and the text's own hashCode takes one unit per step behind a call. A text
// of four units or more ends with its last four units, read as one word even where it
// overlaps the word before, so that no unit is read alone.
inline std::size_t hashUnits(const char16_t* p, std::size_t n) noexcept {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ n;
    std::uint64_t last;
    if (n >= 4) {
        const char16_t* const end = p + n - 4;
        for (; p < end; p += 4) {
            h = (h ^ unitWord(p)) * 0xff51afd7ed558ccdULL;
            h ^= h >> 29;
        }
        last = unitWord(end);
    } else {
        last = 0;
        for (std::size_t i = 0; i < n; ++i) last |= std::uint64_t{p[i]} << (16 * i);
    }
    h = (h ^ last) * 0xc4ceb9fe1a85ec53ULL;
    return static_cast<std::size_t>(h ^ (h >> 32));
}
inline std::size_t hashText(const ZORUString& s) noexcept {
    return hashUnits(s.getBuffer(), static_cast<std::size_t>(s.length()));
}
struct UStringHash {
    std::size_t operator()(const ZORUString& s) const noexcept { return hashText(s); }
};
// n code units at p and q alike, compared four units at a time (the last four as one word,
// as the hash reads them) without the text class's out-of-line comparison.
inline bool sameUnits(const char16_t* p, const char16_t* q, std::size_t n) noexcept {
    if (n < 4) {
        for (; n > 0; ++p, ++q, --n)
            if (*p != *q) return false;
        return true;
    }
    for (std::size_t i = 0; i + 4 < n; i += 4)
        if (unitWord(p + i) != unitWord(q + i)) return false;
    return unitWord(p + n - 4) == unitWord(q + n - 4);
}
inline bool sameText(const ZORUString& a, const ZORUString& b) noexcept {
    const auto n = static_cast<std::size_t>(a.length());
    return n == static_cast<std::size_t>(b.length()) && sameUnits(a.getBuffer(), b.getBuffer(), n);
}
// A key's code units read out of its text once, for a lookup that hashes it and compares it
// with the names it meets.
struct KeyUnits {
    explicit KeyUnits(const ZORUString& key) noexcept
        : units(key.getBuffer()), length(static_cast<std::size_t>(key.length())) {}
    std::size_t hash() const noexcept { return hashUnits(units, length); }
    bool sameAs(const ZORUString& name) const noexcept {
        return static_cast<std::size_t>(name.length()) == length &&
               sameUnits(units, name.getBuffer(), length);
    }
    const char16_t* units;
    std::size_t length;
};

struct ModelState {
    // Guards the shape of the model: names, parents, the lists of containers, links,
    // dependency links and appendages of every record of the model. Taken before a
    // record's own data lock, never while a reference is let go or foreign code runs.
    std::mutex structure;

    // Every live record of the model by GUID. Guarded by `indexLock`, which nothing else
    // is taken under: a record's destructor takes it to leave the index.
    std::mutex indexLock;
    GuidIndex byGuid;

    std::atomic<ZORUInt64> nextOid{1};
    std::atomic<ZORUInt64> lastTimeStamp{0};

    // The model's root record, held without keeping it alive.
    ZORWeakReference root;

    // Fixed when the model is made.
    ZORUString name;
    ZORUString fileName;
    ZORUString directory;
};

}  // namespace ZOR::Pfw
