// An open-addressing hash table of small slots, the framework's indexes over many records and
// attributes. A slot holds its key or its key's hash itself, so that a probe runs through one
// array and reads the memory of a record only where the caller's match asks for it: at a
// hundred thousand records a node-based map misses the cache at every step of its chains.
//
// Linear probing in a power-of-two table at most three quarters full. Removal moves the
// slots after the removed one back into the gap, so there are no tombstones and a lookup
// ends at the first empty slot.
//
// Traits: `static bool empty(const Slot&)` (a value-initialised slot is empty) and
// `static std::size_t hash(const Slot&)`, the same hash the caller passes for the slot's key.
// A traits class with `static constexpr bool kPrefetched = true` also gets prefetch(), for the
// indexes that grow with the model.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace ZOR::Pfw {

namespace detail {

template <class Traits>
concept PrefetchedIndex = Traits::kPrefetched;

// Asks the processor to bring the line at `address` into the cache. Only a hint: any address
// may be given, it never faults.
inline void prefetchLine(std::uintptr_t address) noexcept {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" ::"m"(*reinterpret_cast<const char*>(address)));
#else
    __builtin_prefetch(reinterpret_cast<const void*>(address));
#endif
}

// Where an index's table stands, readable without the index's lock: a prefetch needs no more
// than an address that was right a moment ago.
struct TableHint {
    std::atomic<std::uintptr_t> base{0};
    std::atomic<std::size_t> mask{0};
};
struct NoTableHint {};

}  // namespace detail

template <class Slot, class Traits>
class FlatIndex {
  public:
    std::size_t size() const noexcept { return m_count; }

    // Brings the first slot a search for `hash` reads into the cache, so that a caller that
    // knows the key early has the miss overlap its other work. Callable without the lock that
    // guards the index: it reads only the table's last published place.
    void prefetch(std::size_t hash) const noexcept requires detail::PrefetchedIndex<Traits> {
        const std::uintptr_t base = m_hint.base.load(std::memory_order_relaxed);
        if (base == 0) return;
        const std::size_t mask = m_hint.mask.load(std::memory_order_relaxed);
        detail::prefetchLine(base + (hash & mask) * sizeof(Slot));
    }

    // The first slot of that hash that `match` accepts, in the order they were inserted
    // among those of the same hash; null when there is none.
    template <class Match>
    Slot* find(std::size_t hash, Match&& match) noexcept {
        if (m_count == 0) return nullptr;
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            Slot& slot = m_slots[i];
            if (Traits::empty(slot)) return nullptr;
            if (match(slot)) return &slot;
        }
    }
    template <class Match>
    const Slot* find(std::size_t hash, Match&& match) const noexcept {
        return const_cast<FlatIndex*>(this)->find(hash, std::forward<Match>(match));
    }

    // Adds a slot for a key the index does not hold yet; answers where it stands until the
    // next insertion or removal.
    Slot& insert(std::size_t hash, Slot slot) {
        if ((m_count + 1) * 4 > m_slots.size() * 3) grow();
        std::size_t i = hash & mask();
        while (!Traits::empty(m_slots[i])) i = (i + 1) & mask();
        m_slots[i] = std::move(slot);
        ++m_count;
        return m_slots[i];
    }

    // Removes the first slot of that hash that `match` accepts, moved into `removed` when it
    // is given; false when there is none.
    template <class Match>
    bool erase(std::size_t hash, Match&& match, Slot* removed = nullptr) noexcept {
        Slot* found = find(hash, std::forward<Match>(match));
        if (!found) return false;
        if (removed) *removed = std::move(*found);
        std::size_t gap = static_cast<std::size_t>(found - m_slots.data());
        // Each later slot of the run whose home is not between the gap and itself moves back
        // into the gap, which moves on to where it stood.
        for (std::size_t i = (gap + 1) & mask(); !Traits::empty(m_slots[i]); i = (i + 1) & mask()) {
            const std::size_t home = Traits::hash(m_slots[i]) & mask();
            const bool homeAfterGap =
                gap <= i ? (gap < home && home <= i) : (gap < home || home <= i);
            if (homeAfterGap) continue;
            m_slots[gap] = std::move(m_slots[i]);
            gap = i;
        }
        m_slots[gap] = Slot{};
        --m_count;
        return true;
    }

    // Removes every slot that `remove` accepts. A slot it has accepted once it must accept
    // again: the table is first searched for one, and made again only when there is one.
    template <class Remove>
    void eraseIf(Remove&& remove) {
        bool any = false;
        for (const Slot& slot : m_slots)
            if (!Traits::empty(slot) && remove(slot)) {
                any = true;
                break;
            }
        if (!any) return;
        std::vector<Slot> old(m_slots.size());
        old.swap(m_slots);
        published();
        reinsert(old, remove);
    }

    template <class Visit>
    void forEach(Visit&& visit) const {
        for (const Slot& slot : m_slots)
            if (!Traits::empty(slot)) visit(slot);
    }

  private:
    std::size_t mask() const noexcept { return m_slots.size() - 1; }

    // Doubles the table.
    void grow() {
        std::vector<Slot> old(m_slots.empty() ? 8 : m_slots.size() * 2);
        old.swap(m_slots);
        published();
        reinsert(old, [](const Slot&) { return false; });
    }

    // The table has moved: tells prefetch() where it stands now.
    void published() noexcept {
        if constexpr (detail::PrefetchedIndex<Traits>) {
            m_hint.base.store(reinterpret_cast<std::uintptr_t>(m_slots.data()),
                              std::memory_order_relaxed);
            m_hint.mask.store(mask(), std::memory_order_relaxed);
        }
    }

    // Inserts the slots of `old` that `drop` does not accept into the (empty) table. They are
    // taken in probe order from the start of a run, so that slots of one hash keep their order.
    template <class Drop>
    void reinsert(std::vector<Slot>& old, Drop&& drop) {
        m_count = 0;
        if (old.empty()) return;
        std::size_t start = 0;
        while (!Traits::empty(old[start])) ++start;  // never full: at most three quarters
        for (std::size_t n = 0, i = start; n < old.size(); ++n, i = (i + 1) & (old.size() - 1))
            if (!Traits::empty(old[i]) && !drop(old[i])) {
                // Moved once, straight to its place: the new table has room for every slot.
                std::size_t at = Traits::hash(old[i]) & mask();
                while (!Traits::empty(m_slots[at])) at = (at + 1) & mask();
                m_slots[at] = std::move(old[i]);
                ++m_count;
            }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    [[no_unique_address]] std::conditional_t<detail::PrefetchedIndex<Traits>, detail::TableHint,
                                             detail::NoTableHint>
        m_hint;
};

}  // namespace ZOR::Pfw
