// Services by GUID, held weakly, in a flat index: the model's records, and the core
// service's cache of the objects over them.
#pragma once

#include <ZOR/ZORUUID.h>
#include <ZOR/ZORWeakReference.h>

#include "FlatIndex.h"

namespace ZOR::Pfw {

struct UuidHash {
    std::size_t operator()(const ZORUUID& id) const noexcept {
        return static_cast<std::size_t>(id.hi ^ (id.lo * 0x9e3779b97f4a7c15ULL));
    }
};

struct GuidSlot {
    ZORUUID guid;
    ZORWeakReference service;  // never empty in a used slot: an empty one marks a free slot
};
struct GuidSlotTraits {
    static constexpr bool kPrefetched = true;
    static bool empty(const GuidSlot& s) noexcept { return s.service.isEmpty(); }
    static std::size_t hash(const GuidSlot& s) noexcept { return UuidHash{}(s.guid); }
};

class GuidIndex : public FlatIndex<GuidSlot, GuidSlotTraits> {
  public:
    GuidSlot* find(const ZORUUID& guid) noexcept {
        return FlatIndex::find(UuidHash{}(guid), [&](const GuidSlot& s) { return s.guid == guid; });
    }
    // Adds or replaces the entry of the GUID; `service` must not be empty.
    void assign(const ZORUUID& guid, ZORWeakReference service) {
        if (GuidSlot* slot = find(guid))
            slot->service = std::move(service);
        else
            insert(UuidHash{}(guid), {guid, std::move(service)});
    }
    // Takes the entry out, into `removed` when given; false when there is none.
    bool erase(const ZORUUID& guid, GuidSlot* removed = nullptr) noexcept {
        return FlatIndex::erase(
            UuidHash{}(guid), [&](const GuidSlot& s) { return s.guid == guid; }, removed);
    }
};

}  // namespace ZOR::Pfw
