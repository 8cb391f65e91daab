// What the records of one model share.
#pragma once

#include <ZOR/ZORUUID.h>
#include <ZOR/ZORWeakReference.h>

#include <atomic>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace ZOR::Pfw {

struct UuidHash {
    std::size_t operator()(const ZORUUID& id) const noexcept {
        return static_cast<std::size_t>(id.hi ^ (id.lo * 0x9e3779b97f4a7c15ULL));
    }
};
// Over the UTF-16 code units, several at a time: the text's own hashCode takes one unit per
// step, and the attribute and name indexes hash a key at every lookup.
struct UStringHash {
    std::size_t operator()(const ZORUString& s) const noexcept {
        return std::hash<std::u16string_view>{}(
            std::u16string_view(s.getBuffer(), static_cast<std::size_t>(s.length())));
    }
};

struct ModelState {
    // Guards the shape of the model: names, parents, the lists of containers, links,
    // dependency links and appendages of every record of the model. Taken before a
    // record's own data lock, never while a reference is let go or foreign code runs.
    std::mutex structure;

    // Every live record of the model by GUID. Guarded by `indexLock`, which nothing else
    // is taken under: a record's destructor takes it to leave the index.
    std::mutex indexLock;
    std::unordered_map<ZORUUID, ZORWeakReference, UuidHash> byGuid;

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
