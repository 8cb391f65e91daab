// Type-code handles and the one cache mechanism.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "KernelHost.h"
#include "binding/TypeCodes.h"

using namespace ZOR;

namespace {

TEST(TypeCodeHandle, CopyAssignMoveAndReleaseBalance) {
    ZORTypeCode_19_0 a = getTC<ZORInt32>();
    ASSERT_TRUE(a);
    // Later counts are relative to this base, so references held elsewhere don't matter. In the
    // block, b makes it +1, c makes it +2, emptying c returns it to +1, and the move from b to d
    // leaves it there.
    const int base = Kernel::referenceCount(a);
    {
        ZORTypeCode_19_0 b(a);
        EXPECT_EQ(Kernel::referenceCount(a), base + 1);
        const ZORTypeCode_19_0& self = b;
        b = self;
        EXPECT_EQ(Kernel::referenceCount(a), base + 1);
        ZORTypeCode_19_0 c;
        c = b;
        EXPECT_EQ(Kernel::referenceCount(a), base + 2);
        c = ZORTypeCode_19_0();  // from a temporary: the old one goes with it
        EXPECT_EQ(Kernel::referenceCount(a), base + 1);
        ZORTypeCode_19_0 d(std::move(b));
        EXPECT_TRUE(b.isNull());
        EXPECT_EQ(Kernel::referenceCount(a), base + 1);
    }
    EXPECT_EQ(Kernel::referenceCount(a), base);
    ZORTypeCode_19_0 null;
    // Copying a null handle must work without a type code to count on.
    ZORTypeCode_19_0 nullCopy(null);
    EXPECT_TRUE(nullCopy.isNull());
}

TEST(TypeCodeHandle, BuiltinsAreUncachedAndDistinct) {
    // The fill counter is read before the first getter and compared at the end, so a single cached
    // fill by any getter in between fails the test.
    const int fills = Kernel::cachedTypeCodeInitCalls();
    ZORTypeCode_19_0 i8 = getTC<ZORInt8>(), u8 = getTC<ZORUInt8>(), b = getTC<ZORBool>();
    EXPECT_EQ(i8->getKind(), tk_int8);
    EXPECT_EQ(u8->getKind(), tk_uint8);
    EXPECT_EQ(b->getKind(), tk_bool);
    EXPECT_EQ(getTC<ZORUString>()->getKind(), tk_string);
    // The two types have the same size but must stay distinct, while a second handle for the same
    // type compares equal.
    EXPECT_FALSE(i8.equal(u8));
    EXPECT_TRUE(i8.equal(getTC<ZORInt8>()));
    ZORTypeCode_19_0 seq = getTC<ZORUStringSequence>();
    EXPECT_EQ(seq->getKind(), tk_sequence);
    EXPECT_TRUE(seq->getContentType().equal(getTC<ZORUString>()));
    ZORTypeCode_19_0 service = getTC<ZORIService>();
    EXPECT_EQ(service->getName(), "ZOR.ZORIService");
    EXPECT_EQ(service->getKind(), tk_interface);
    EXPECT_EQ(service->getUUID(), genUUID_19_0("ZOR.ZORIService"));
    EXPECT_EQ(Kernel::cachedTypeCodeInitCalls(), fills) << "a built-in getter filled a cache";
}

TEST(CachedTypeCode, FillsOnceAndAddsOneReferencePerCall) {
    // A local slot starts out empty, so the first call has to fill it and the number of fills can
    // be checked exactly.
    ZORTypeCode_19_0 slot;
    const ZORUUID id = genUUID_19_0("ZOR.Util.Units.FloatValue");
    const int calls = Kernel::cachedTypeCodeInitCalls();
    ZORTypeCode_19_0 first = cachedTypeCode(slot, id);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), slot.get());
    // Taken while the slot and first each hold a reference. The second call may add just the one
    // for the handle it returns.
    const int count = Kernel::referenceCount(first);
    ZORTypeCode_19_0 second = cachedTypeCode(slot, id);
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(Kernel::referenceCount(first), count + 1);
    EXPECT_EQ(Kernel::cachedTypeCodeInitCalls(), calls + 1);
}

TEST(CachedTypeCode, EmptyFillAnswersNullAndAsksAgain) {
    const ZORUUID id = genUUID_19_0("ZOR.Util.Units.FloatValueSequence");
    ZORTypeCode_19_0 slot;
    // While the type is blocked, a fill comes back empty.
    Kernel::blockType(id, true);
    const int calls = Kernel::cachedTypeCodeInitCalls();
    EXPECT_TRUE(cachedTypeCode(slot, id).isNull());
    // The slot stays null after a failed fill, so the failure isn't remembered and a type that
    // appears later is still found.
    EXPECT_TRUE(slot.isNull());
    Kernel::blockType(id, false);
    ZORTypeCode_19_0 tc = cachedTypeCode(slot, id);
    EXPECT_TRUE(tc);
    EXPECT_EQ(tc->getName(), "ZOR.Util.Units.FloatValueSequence");
    // Two fills are expected: the blocked one and the one that succeeded after the block was
    // lifted.
    EXPECT_EQ(Kernel::cachedTypeCodeInitCalls(), calls + 2);
}

TEST(CachedTypeCode, SlotReleasesItsReferenceWhenItEnds) {
    const ZORUUID id = genUUID_19_0("ZOR.KAM.IKAMScenario");
    // The probe keeps a reference of its own, so the count can still be read after the slot has
    // ended.
    ZORTypeCode_19_0 probe = getCachedTypeCode(id, false);
    const int base = Kernel::referenceCount(probe);
    {
        ZORTypeCode_19_0 slot;
        ZORTypeCode_19_0 tc = cachedTypeCode(slot, id);
        // One reference is held by the slot and one by tc. Both end with the block, which brings
        // the count back to base.
        EXPECT_EQ(Kernel::referenceCount(probe), base + 2);
    }
    EXPECT_EQ(Kernel::referenceCount(probe), base);
}

TEST(CachedTypeCode, RacingFillsKeepOneReferenceInTheSlot) {
    const ZORUUID id = genUUID_19_0("ZOR.KAM.IKAMValidationContainer");
    ZORTypeCode_19_0 probe = getCachedTypeCode(id, false);
    const int base = Kernel::referenceCount(probe);
    for (int round = 0; round < 50; ++round) {
        // Each round needs a new empty slot, since a filled one would leave the threads nothing to
        // race for.
        ZORTypeCode_19_0 slot;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] { ZORTypeCode_19_0 tc = cachedTypeCode(slot, id); });
        // The threads use the slot by reference, so they must all finish before it ends and before
        // the count is read.
        for (auto& t : threads) t.join();
        // The threads' own handles are gone by now, leaving the slot's single reference. If two
        // threads both filled the slot and the loser kept its reference, this would read base + 2.
        EXPECT_EQ(Kernel::referenceCount(probe), base + 1);
    }
    EXPECT_EQ(Kernel::referenceCount(probe), base);
}

TEST(CachedTypeCode, PublishedGettersAnswerTheirTypes) {
    EXPECT_EQ(getTC<Util::Units::FloatValue>()->getName(), "ZOR.Util.Units.FloatValue");
    EXPECT_EQ(getTC<FloatValueSequence>()->getUUID(), kFloatValueSequenceUUID);
    // The published name differs from the C++ alias, so the type can't be looked up by its C++
    // name.
    EXPECT_EQ(getTC<PersistentObjectReferenceSequence>()->getName(),
              "ZOR.PersistenceFW.CAEData.IPersistentObjectSequence");
    ZORTypeCode_19_0 po = getTC<PersistenceFW::CAEData::IPersistentObjectInterface>();
    EXPECT_EQ(po->getKind(), tk_interface);
    EXPECT_EQ(po->getName(), "ZOR.PersistenceFW.CAEData.IPersistentObject");
}

TEST(TypeCodeLookup, ByNameAndByUuid) {
    EXPECT_EQ(
        getCachedTypeCode(std::string("ZOR.KAM.DependencyManagerException"), false)->getKind(),
        tk_exception);
    // An unknown name or UUID answers a null handle and raises nothing, so callers have to test
    // the result before using it.
    EXPECT_TRUE(getCachedTypeCode(std::string("ZOR.No.Such.Type"), false).isNull());
    EXPECT_TRUE(getCachedTypeCode(ZORUUID{1, 2}, true).isNull());
}

}  // namespace
