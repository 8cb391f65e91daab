// The framework's flat hash index against a plain list of the same slots: inserts and removals
// in random order over a few hashes, so that runs of slots wrap around the end of the table and
// removals shift slots of other hashes back, with the table at each of its sizes; and the
// hash and comparison of the texts that key the indexes of names and attributes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "persistence/FlatIndex.h"
#include "persistence/ModelState.h"

namespace {

struct Slot {
    std::size_t hash = 0;
    int id = 0;  // 0: empty
};
struct SlotTraits {
    static bool empty(const Slot& s) { return s.id == 0; }
    static std::size_t hash(const Slot& s) { return s.hash; }
};
using Index = ZOR::Pfw::FlatIndex<Slot, SlotTraits>;

// The ids of one hash in the order the index finds them, one after another.
std::vector<int> idsOf(Index& index, std::size_t hash) {
    std::vector<int> ids;
    while (const Slot* s = index.find(hash, [&](const Slot& slot) {
        return slot.hash == hash && std::find(ids.begin(), ids.end(), slot.id) == ids.end();
    }))
        ids.push_back(s->id);
    return ids;
}

TEST(FlatIndex, AgreesWithAListThroughRandomInsertsAndRemovals) {
    // Homes at the last slot and the first ones of every table size, so that runs wrap around
    // the end into the slots of other hashes.
    constexpr std::size_t kTop = ~std::size_t{0};
    const std::vector<std::size_t> hashes{kTop, kTop - 1, kTop - 2, 0, 1, 5, 1000003};
    std::mt19937 random(21);
    for (const std::size_t most : {3u, 6u, 40u, 300u}) {
        Index index;
        std::vector<Slot> model;  // in the order of insertion
        int nextId = 1;
        for (int step = 0; step < 6000; ++step) {
            const bool insert = model.empty() || (model.size() < most && random() % 5 < 3);
            if (step % 1000 == 999) {
                // Every slot of one hash at once.
                const std::size_t hash = hashes[random() % hashes.size()];
                index.eraseIf([&](const Slot& s) { return s.hash == hash; });
                std::erase_if(model, [&](const Slot& s) { return s.hash == hash; });
            } else if (insert) {
                const Slot slot{hashes[random() % hashes.size()], nextId++};
                index.insert(slot.hash, slot);
                model.push_back(slot);
            } else {
                const Slot gone = model[random() % model.size()];
                const auto same = [&](const Slot& s) { return s.id == gone.id; };
                Slot removed;
                ASSERT_TRUE(index.erase(gone.hash, same, &removed));
                EXPECT_EQ(removed.id, gone.id);
                std::erase_if(model, same);
                EXPECT_FALSE(index.erase(gone.hash, same));
            }
            ASSERT_EQ(index.size(), model.size());
            if (step % 7 != 0) continue;
            for (std::size_t hash : hashes) {
                std::vector<int> expected;
                for (const Slot& s : model)
                    if (s.hash == hash) expected.push_back(s.id);
                ASSERT_EQ(idsOf(index, hash), expected)
                    << "hash " << hash << " at step " << step << " of up to " << most;
            }
        }
        std::size_t visited = 0;
        index.forEach([&](const Slot&) { ++visited; });
        EXPECT_EQ(visited, model.size());
    }
}

TEST(FlatIndex, AnEmptyIndexFindsAndRemovesNothing) {
    Index index;
    EXPECT_EQ(index.find(3, [](const Slot&) { return true; }), nullptr);
    EXPECT_FALSE(index.erase(3, [](const Slot&) { return true; }));
    EXPECT_EQ(index.size(), 0u);
}

// The text functions read whole words and a last word that overlaps the one before: a unit
// that one of those windows misses, or a read past the end (under the sanitizers), shows as
// texts that differ in one place but compare alike, or equal texts that hash apart.
TEST(IndexText, EveryUnitOfEveryLengthCounts) {
    using namespace ZOR::Pfw;
    for (std::size_t n = 0; n <= 21; ++n) {
        std::u16string text;
        for (std::size_t i = 0; i < n; ++i) text.push_back(static_cast<char16_t>(u'a' + i));
        // A copy of its own, so that the two texts never share their units.
        const std::u16string same = text;
        EXPECT_TRUE(sameUnits(text.data(), same.data(), n)) << n;
        EXPECT_EQ(hashUnits(text.data(), n), hashUnits(same.data(), n)) << n;
        for (std::size_t at = 0; at < n; ++at) {
            std::u16string other = text;
            other[at] = u'#';
            EXPECT_FALSE(sameUnits(text.data(), other.data(), n)) << n << " at " << at;
            EXPECT_NE(hashUnits(text.data(), n), hashUnits(other.data(), n)) << n << " at " << at;
        }
        // A prefix of the text is another text.
        if (n > 0) {
            EXPECT_NE(hashUnits(text.data(), n), hashUnits(text.data(), n - 1)) << n;
        }
    }
}

}  // namespace
