// Copy-on-write sequences: what each write does to a block of its own and to a shared
// one, which operations allocate, and that every element is released exactly once.
#include <ZOR/PersistenceFW/CAEData/DPOQueryRecord.h>
#include <ZOR/Util/Units/FloatValue.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORUUID.h>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "KernelHost.h"
#include "support/CountingService.h"

using namespace ZOR;

// Every member compiles for the element types the component keeps in sequences.
template class ZOR::ZORSequence<ZORUString>;
// Members of a class template are compiled only when used. These explicit instantiations compile
// them all, so a member that does not fit an element type breaks the build here and not at its
// first use.
template class ZOR::ZORSequence<std::string>;
template class ZOR::ZORSequence<ZORAny_19_0>;
template class ZOR::ZORSequence<ZORUUID>;
template class ZOR::ZORSequence<ZORTypeCode_19_0>;
template class ZOR::ZORSequence<Util::Units::FloatValue>;
// std::vector<bool> hands out proxy objects instead of references to its elements, so members
// written for ordinary references may not compile for this type.
template class ZOR::ZORSequence<ZORBool>;
template class ZOR::ZORSequence<ZORUInt64>;

namespace {

using IntSequence = ZORSequence<ZORInt32>;

// Reads through a const reference, so looking at the contents does not itself count as a write
// that would detach the sequence.
std::vector<ZORInt32> contents(const IntSequence& s) {
    return {s.begin(), s.end()};
}

// Block allocations (and frees) since construction.
struct BlockDelta {
    // The kernel's counters run for the whole program. This snapshot is taken when the object is
    // constructed, and the methods report the difference from it.
    Kernel::BlockCounts start = Kernel::blockCounts();
    long allocations() const {
        return Kernel::blockCounts().sequenceAllocations - start.sequenceAllocations;
    }
    long frees() const { return Kernel::blockCounts().sequenceFrees - start.sequenceFrees; }
};

// One row of the table: the write is applied to a sequence holding 1, 2, 3, and after is what that
// sequence must contain then.
struct CowCase {
    const char* name;
    // Whether a second sequence holds the same block while the write runs.
    bool shared;
    std::function<void(IntSequence&)> write;
    long allocations;  // block allocations the write makes
    std::vector<ZORInt32> after;
};

class CopyOnWrite : public testing::TestWithParam<CowCase> {};

TEST_P(CopyOnWrite, WritesOnlyItsOwnBlock) {
    const CowCase& c = GetParam();
    // Constructed before the sequences and compared after their scope has ended, so the last check
    // covers every block of the test.
    BlockDelta delta;
    {
        IntSequence s;
        for (ZORInt32 v : {1, 2, 3}) s.append(v);
        // Optional, so that the second holder exists only in the shared cases; a copy made in the
        // others would already raise the count to 2.
        std::optional<IntSequence> other;
        if (c.shared) {
            other.emplace(s);
            ASSERT_EQ(s.block(), other->block());
            EXPECT_EQ(s.block()->count, 2);
        }
        auto* const before = s.block();
        // Leaves out the block allocated for s during the setup, so only those of the write are
        // compared with the row.
        const long allocationsBefore = delta.allocations();

        c.write(s);

        EXPECT_EQ(delta.allocations() - allocationsBefore, c.allocations);
        EXPECT_EQ(contents(s), c.after);
        EXPECT_EQ(s.block()->count, 1);
        if (c.shared) {
            // After a write to a shared block the writer has moved to a new block, and the other
            // holder keeps the old one alone, with its count back at 1 and its elements unchanged.
            EXPECT_NE(s.block(), other->block());
            EXPECT_EQ(other->block(), before);
            EXPECT_EQ(other->block()->count, 1);
            EXPECT_EQ(contents(*other), (std::vector<ZORInt32>{1, 2, 3}));
        } else {
            // Without a second holder the write must work in place: the block is the same one as
            // before.
            EXPECT_EQ(s.block(), before);
        }
    }
    EXPECT_EQ(delta.allocations(), delta.frees());
}

// The writes are plain functions because the table stores them as std::function and a later test
// loops over three of them in a braced list, which needs one common type. Lambdas would each have
// their own.
void detachOnly(IntSequence& s) {
    s.detach();
}
void clearAll(IntSequence& s) {
    s.clear();
}
void appendNine(IntSequence& s) {
    s.append(9);
}
void setFirst(IntSequence& s) {
    s.set(0, 7);
}
void assignFirst(IntSequence& s) {
    IntSequence::assignElement(s, 0, 7);
}
void resizeToFive(IntSequence& s) {
    // Growing from three to five elements fills the new places with zero, as the table expects.
    s.resize(5);
}

// Clearing a shared block costs one allocation: the sequence leaves the old block to its other
// holder and takes a new empty one.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyOnWrite,
    testing::Values(CowCase{"DetachUnshared", false, detachOnly, 0, {1, 2, 3}},
                    CowCase{"DetachShared", true, detachOnly, 1, {1, 2, 3}},
                    CowCase{"ClearUnshared", false, clearAll, 0, {}},
                    CowCase{"ClearShared", true, clearAll, 1, {}},
                    CowCase{"AppendUnshared", false, appendNine, 0, {1, 2, 3, 9}},
                    CowCase{"AppendShared", true, appendNine, 1, {1, 2, 3, 9}},
                    CowCase{"SetShared", true, setFirst, 1, {7, 2, 3}},
                    CowCase{"AssignElementUnshared", false, assignFirst, 0, {7, 2, 3}},
                    CowCase{"AssignElementShared", true, assignFirst, 1, {7, 2, 3}},
                    CowCase{"ResizeShared", true, resizeToFive, 1, {1, 2, 3, 0, 0}}),
    [](const testing::TestParamInfo<CowCase>& info) { return std::string(info.param.name); });

TEST(Sequence, NewSequenceIsEmptyWithABlockOfItsOwn) {
    IntSequence s;
    EXPECT_EQ(s.length(), 0u);
    ASSERT_NE(s.block(), nullptr);
    EXPECT_EQ(s.block()->count, 1);
}

TEST(Sequence, ClearOnItsOwnBlockFreesTheElementStorage) {
    IntSequence s;
    s.resize(100);
    s.clear();
    // The capacity must fall to 0 as well. Clearing the vector alone would empty it but keep the
    // storage for 100 elements.
    EXPECT_EQ(s.block()->elements.capacity(), 0u);
}

TEST(Sequence, BoundsTestedAccessRaisesOutOfRange) {
    IntSequence s;
    s.append(1);
    EXPECT_EQ(s.at(0), 1);
    // With one element, 1 is the first index out of range.
    EXPECT_THROW(s.at(1), std::out_of_range);
    EXPECT_THROW(s.set(1, 5), std::out_of_range);
    EXPECT_EQ(contents(s), std::vector<ZORInt32>{1});
}

// A moved-from sequence is a valid empty sequence: it holds a block (one shared empty block,
// without an allocation by the move), every operation works on it, and a write takes a fresh
// block of its own, so that the shared one stays empty for every other moved-from sequence.
TEST(Sequence, AMovedFromSequenceIsAValidEmptySequence) {
    // Each operation runs on a newly moved-from sequence, so none profits from a block that an
    // earlier one has allocated.
    const std::vector<std::pair<const char*, std::function<void(IntSequence&)>>> operations = {
        {"append", [](IntSequence& s) { s.append(5); }},
        {"resize, then write by index",
         [](IntSequence& s) {
             s.resize(2);
             // Writes 5 at index 1 and then copies it to index 0 through the index operator, so
             // both ways of writing act on the new block.
             IntSequence::assignElement(s, 1, 5);
             s[0] = IntSequence::elementAt(s[1]);
         }},
        {"set out of range", [](IntSequence& s) { EXPECT_THROW(s.set(0, 5), std::out_of_range); }},
        {"clear", [](IntSequence& s) { s.clear(); }},
        {"detach", [](IntSequence& s) { s.detach(); }},
        {"copy over it", [](IntSequence& s) { s = IntSequence(); }},
    };
    IntSequence witness;  // another moved-from sequence, holding the shared block
    { const IntSequence taken(std::move(witness)); }
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        IntSequence a;
        a.append(4);
        // Started after the append, so that only allocations made by the move are counted.
        BlockDelta delta;
        IntSequence b(std::move(a));
        EXPECT_EQ(delta.allocations(), 0);
        ASSERT_NE(a.block(), nullptr);
        // The witness was moved from too, so equal blocks show that the empty block is one shared
        // object and not one per sequence.
        EXPECT_EQ(a.block(), witness.block());
        EXPECT_EQ(a.length(), 0u);
        EXPECT_EQ(a.begin(), a.end());
        EXPECT_THROW(a.at(0), std::out_of_range);
        // A copy of a moved-from sequence becomes one more holder of the empty block, and must
        // stay empty when a is written.
        const IntSequence copy(a);
        EXPECT_EQ(copy.length(), 0u);

        // If the operation wrote into the shared block, the new elements would appear in witness
        // and copy as well.
        operation(a);
        EXPECT_EQ(witness.length(), 0u);
        EXPECT_EQ(copy.length(), 0u);
        EXPECT_EQ(contents(b), std::vector<ZORInt32>{4});
    }
    IntSequence a;
    IntSequence b(std::move(a));
    // The loop above looks at the other holders; this part checks the written sequence itself: two
    // zeros from resize, then 5 at index 1.
    a.resize(2);
    IntSequence::assignElement(a, 1, 5);
    EXPECT_EQ(contents(a), (std::vector<ZORInt32>{0, 5}));
    EXPECT_EQ(witness.length(), 0u);
}

// Every moved-from sequence of one element type holds the same empty block: a move on one
// thread adds a holder to it while a write on another asks whether it is shared.
TEST(Sequence, MovesAndWritesOnSeveralThreadsShareTheEmptyBlockSafely) {
    BlockDelta delta;
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 2000; ++i) {
                    IntSequence a;
                    a.append(t);
                    IntSequence b(std::move(a));
                    // This append follows the move, so it has to leave the shared empty block for
                    // a new one while the other threads are joining and leaving the same block.
                    a.append(i);
                    EXPECT_EQ(contents(a), std::vector<ZORInt32>{i});
                    EXPECT_EQ(contents(b), std::vector<ZORInt32>{t});
                }
            });
        // All threads must have ended before the counters are compared, since a running one may
        // hold blocks that are not freed yet.
        for (auto& t : threads) t.join();
    }
    EXPECT_EQ(delta.allocations(), delta.frees());
}

TEST(Sequence, FailedBlockAllocationRaisesAndChangesNothing) {
    BlockDelta delta;
    // Makes the next block allocation fail. The refusal is used up by that one attempt: the
    // sequence constructed right after the check succeeds without a reset.
    Kernel::refuseBlockAllocations(1);
    EXPECT_THROW(IntSequence(), std::bad_alloc);

    IntSequence s;
    s.append(1);
    // The second holder is what makes the writes below need a block; on an unshared one they would
    // allocate nothing and so not fail.
    IntSequence other(s);
    for (auto write : {detachOnly, clearAll, appendNine}) {
        Kernel::refuseBlockAllocations(1);
        EXPECT_THROW(write(s), std::bad_alloc);
        // Both sequences must still hold the old block with a count of 2, so the new block has to
        // be obtained before the old one is given up.
        EXPECT_EQ(s.block(), other.block());
        EXPECT_EQ(s.block()->count, 2);
        EXPECT_EQ(contents(s), std::vector<ZORInt32>{1});
    }
    // Clears any refusal left over, so that it cannot hit the next test.
    Kernel::refuseBlockAllocations(0);
}

// An element whose copy raises on demand.
struct Fragile {
    // One switch for all objects of the type, so a test can make copies fail inside the sequence,
    // where it has no access to the single elements.
    static inline bool failCopies = false;
    int value = 0;
    Fragile() = default;
    Fragile(const Fragile& other) : value(other.value) {
        if (failCopies) throw std::runtime_error("copy refused");
    }
    Fragile& operator=(const Fragile&) = default;
};

TEST(Sequence, FailedElementCopyInDetachKeepsTheOldBlockAndFreesTheNewOne) {
    BlockDelta delta;
    {
        ZORSequence<Fragile> s;
        s.append(Fragile{});
        ZORSequence<Fragile> other(s);
        // Switched on only around detach, because append and the other steps copy elements as
        // well.
        Fragile::failCopies = true;
        EXPECT_THROW(s.detach(), std::runtime_error);
        Fragile::failCopies = false;
        EXPECT_EQ(s.block(), other.block());
        EXPECT_EQ(s.block()->count, 2);
    }
    // The block allocated for the failed detach has no holder. It must be freed while the
    // exception passes through, or the allocations would exceed the frees.
    EXPECT_EQ(delta.allocations(), delta.frees());
}

using TestRef = ZORSmartPointer<ZOR::Test::ITestInterface>;

TEST(SequenceOfReferences, EveryElementIsReleasedExactlyOnceByTheLastHolder) {
    ZOR::Test::CountingService service;
    {
        ZORSequence<TestRef> a;
        TestRef ref;
        ref.narrow(&service, true);
        for (int i = 0; i < 3; ++i) a.append(ref);
        // Gives back the reference of the narrow, so that the three remaining belong to the
        // elements alone.
        ref.reset();
        EXPECT_EQ(service.count(), 3);
        {
            // Copying the sequence shares the block and adds no reference; only the detach below
            // copies the elements and brings the count from 3 to 6.
            ZORSequence<TestRef> b(a);
            b.detach();  // copies add one reference per element
            EXPECT_EQ(service.count(), 6);
            b.clear();
            EXPECT_EQ(service.count(), 3);
            b = a;  // shares again: nothing counted
            EXPECT_EQ(service.count(), 3);
        }
        EXPECT_EQ(service.count(), 3);
    }
    EXPECT_EQ(service.count(), 0);
    EXPECT_EQ(service.adds, 7);  // the narrow, three appends, three detached copies
}

TEST(SequenceOfTypeCodes, AssignElementCountsOnlyRealChanges) {
    ZORTypeCode_19_0 probe = getTC_ZOR_ZORInt16_19_0();
    // Others may hold this type code too, so the checks are relative to the count found here.
    const int base = Kernel::referenceCount(probe);
    ZORSequence<ZORTypeCode_19_0> s;
    s.resize(2);
    ZORSequence<ZORTypeCode_19_0>::assignElement(s, 0, probe);
    EXPECT_EQ(Kernel::referenceCount(probe), base + 1);

    // Its own value: same object, nothing changes.
    ZORSequence<ZORTypeCode_19_0>::assignElement(s, 0, s.block()->elements[0]);
    EXPECT_EQ(Kernel::referenceCount(probe), base + 1);
    EXPECT_EQ(s.at(0).get(), probe.get());

    s[1] = s[0];
    EXPECT_EQ(Kernel::referenceCount(probe), base + 2);
    ZORTypeCode_19_0 copy = s[1];
    EXPECT_EQ(Kernel::referenceCount(probe), base + 3);
    // Releases the extra reference, which brings the count back to base + 2, one for each of the
    // two elements.
    copy = ZORTypeCode_19_0();

    // Replacing element 0 with a null code releases one reference, and element 1 still holds the
    // other.
    ZORSequence<ZORTypeCode_19_0>::assignElement(s, 0, ZORTypeCode_19_0());
    EXPECT_TRUE(s.at(0).isNull());
    EXPECT_EQ(Kernel::referenceCount(probe), base + 1);
    s.clear();
    EXPECT_EQ(Kernel::referenceCount(probe), base);
}

TEST(SequenceOfBools, KeepsPackedBitsAndCopiesThemWithTheirCount) {
    static_assert(std::is_same_v<ZORSequence<ZORBool>::Elements, std::vector<bool>>);
    ZORSequence<ZORBool> a;
    // 70 bits do not fit into one 64-bit word, so the copy has to carry more than a single word.
    for (int i = 0; i < 70; ++i) a.append(i % 3 == 0);
    ZORSequence<ZORBool> b(a);
    // 68 is not divisible by 3, so its bit was false and the change is visible. The write must
    // detach b, which is why a still reads false at 68 below.
    b.set(68, true);
    ASSERT_EQ(b.length(), 70u);
    for (int i = 0; i < 70; ++i) EXPECT_EQ(b.at(i), i % 3 == 0 || i == 68) << i;
    EXPECT_FALSE(a.at(68));

    const ZORSequence<ZORBool>::SeqData copy(*a.block());
    EXPECT_EQ(copy.elements, a.block()->elements);
    // The count is that of the holders and not part of the content: a copied block has the same
    // elements but belongs to no sequence yet.
    EXPECT_EQ(copy.count, 0);
}

TEST(QueryRecord, StartsWithEmptyStringsAndTwoEmptyListsOfTheirOwn) {
    PersistenceFW::CAEData::DPOQueryRecord record;
    EXPECT_TRUE(record.name.isEmpty());
    EXPECT_TRUE(record.typeName.isEmpty());
    EXPECT_EQ(record.strings.length(), 0u);
    EXPECT_EQ(record.values.length(), 0u);
    // The block pointers are asserted first because the next lines read through them. A count of 1
    // then shows that neither list shares its block with another holder.
    ASSERT_NE(record.strings.block(), nullptr);
    ASSERT_NE(record.values.block(), nullptr);
    EXPECT_EQ(record.strings.block()->count, 1);
    EXPECT_EQ(record.values.block()->count, 1);
}

}  // namespace
