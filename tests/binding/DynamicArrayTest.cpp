// Dynamic arrays: who frees the buffer, with which element count and type code, and when.
#include <ZOR/ZORDynamicArray.h>
#include <ZOR/ZORSmartPointer.h>
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "KernelHost.h"
#include "binding/TypeCodes.h"
#include "support/FakePersistentObject.h"

using namespace ZOR;

namespace {

// What one deleter call received. The type's name is kept as text, so a record holds no reference
// to the type code and cannot disturb the reference counts the tests compare.
struct DeleterCall {
    void* data;
    std::string typeName;  // "" for an empty type code
    ZORUInt64 count;
};
// Global because the deleter is a plain function with no context of its own. Whatever an earlier
// test left here must be cleared before a new test counts calls.
std::vector<DeleterCall> g_calls;

// Records the call; the buffers are the tests' own.
void recordingDeleter(void* data, ZORTypeCode_19_0 type, ZORUInt64 count) {
    g_calls.push_back({data, type ? type->getName() : std::string(), count});
}

// Gives the tests a clean call list and checks after each one that as many array blocks were freed
// as were allocated. The handles are locals of the test body, so they are gone by the time
// TearDown compares the counts.
class DynamicArray : public testing::Test {
  protected:
    void SetUp() override { g_calls.clear(); }
    void TearDown() override {
        // Cancels a refusal that a failed test may have left pending, which would otherwise hit a
        // later test.
        Kernel::refuseBlockAllocations(0);
        const auto now = Kernel::blockCounts();
        EXPECT_EQ(now.arrayAllocations - start.arrayAllocations, now.arrayFrees - start.arrayFrees);
    }
    // Taken when the fixture is constructed, before the test body runs, so the check compares
    // differences and not totals of the whole program.
    Kernel::BlockCounts start = Kernel::blockCounts();
    // Twelve elements, enough for the 3 by 4 arrays below.
    ZORInt32 buffer[12] = {};
};

TEST_F(DynamicArray, EmptyHandleHasNothingAndAttachOnlyAdopts) {
    ZORDynamicArray<ZORInt32> a;
    EXPECT_EQ(a.length(), 0u);
    EXPECT_EQ(a.data(), nullptr);
    a.attach(buffer, 4, recordingDeleter, {});
    // An empty handle has nothing to free, so adopting a buffer must not call the deleter, neither
    // an old one nor the new one.
    EXPECT_TRUE(g_calls.empty());
    ASSERT_NE(a.block(), nullptr);
    EXPECT_EQ(a.block()->refCount, 1);
    EXPECT_EQ(a.length(), 4u);
    EXPECT_EQ(a.data(), buffer);
}

TEST_F(DynamicArray, WithoutDeleterTheBufferStaysTheCreatorsAndTheTypeCodeIsDropped) {
    ZORTypeCode_19_0 tc = getTC_ZOR_ZORInt32_19_0();
    const int base = Kernel::referenceCount(tc);
    {
        ZORDynamicArray<ZORInt32> a(buffer, 3, nullptr, tc);
        // The block holds one reference to the type code, even though without a deleter nobody
        // will be handed it.
        EXPECT_EQ(Kernel::referenceCount(tc), base + 1);
        a.data()[2] = 17;
    }
    EXPECT_EQ(Kernel::referenceCount(tc), base);
    EXPECT_EQ(buffer[2], 17);
}

// Each element type's fallback when the block carries no type code (or an invalid one).
template <class T>
struct Fallback : testing::Test {};
template <class T, const char* Name>
struct Expect {
    using Type = T;
    static constexpr const char* name = Name;
};
// The names are arrays at namespace scope because a string literal cannot be a template argument.
constexpr char kInt8[] = "ZOR.ZORInt8", kUInt16[] = "ZOR.ZORUInt16", kInt64[] = "ZOR.ZORInt64",
               kReal32[] = "ZOR.ZORReal32", kBool[] = "ZOR.ZORBool",
               kFloatValue[] = "ZOR.Util.Units.FloatValue",
               kPersistentObject[] = "ZOR.PersistenceFW.CAEData.IPersistentObject";
using FallbackTypes = testing::Types<
    Expect<ZORInt8, kInt8>, Expect<ZORUInt16, kUInt16>, Expect<ZORInt64, kInt64>,
    Expect<ZORReal32, kReal32>, Expect<ZORBool, kBool>,
    Expect<Util::Units::FloatValue, kFloatValue>,
    Expect<ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface>, kPersistentObject>>;
TYPED_TEST_SUITE(Fallback, FallbackTypes);

TYPED_TEST(Fallback, DeleterReceivesTheElementTypesCode) {
    using T = typename TypeParam::Type;
    // This suite does not use the DynamicArray fixture, so it has to clear the list itself.
    g_calls.clear();
    // Raw, aligned bytes stand in for four elements. No T is ever constructed in them, which works
    // because the recording deleter notes the address and does not touch the elements.
    alignas(T) unsigned char storage[4 * sizeof(T)];
    auto* data = reinterpret_cast<T*>(storage);
    { ZORDynamicArray<T> a(data, 4, recordingDeleter, {}); }
    { ZORDynamicArray<T> a(data, 4, recordingDeleter, Kernel::invalidTypeCode("Broken")); }
    // One call from the empty type code and one from the invalid one; both must end in the same
    // fallback name.
    ASSERT_EQ(g_calls.size(), 2u);
    for (const auto& call : g_calls) {
        EXPECT_EQ(call.typeName, TypeParam::name);
        EXPECT_EQ(call.count, 4u);
        EXPECT_EQ(call.data, data);
    }
}

// The unit value's and the record interface's fallbacks are the module's cached type codes:
// once cached, a release needs no lookup, and a kernel that no longer answers the type (here:
// blocked) changes nothing.
TEST_F(DynamicArray, TheFallbacksOfUnitValuesAndReferencesComeFromTheTypeCodeCache) {
    using Record = PersistenceFW::CAEData::IPersistentObjectInterface;
    // Both codes are fetched while the kernel still answers, which fills the cache; blocking the
    // types first would leave nothing to fall back on.
    const ZORTypeCode_19_0 floatValue = getTC<Util::Units::FloatValue>();
    const ZORTypeCode_19_0 record = getTC<Record>();
    ASSERT_TRUE(floatValue && record);
    const ZORUUID blocked[] = {kFloatValueUUID, InterfaceIdentity<Record>::uuid};
    for (const ZORUUID& uuid : blocked) Kernel::blockType(uuid, true);
    alignas(Util::Units::FloatValue) unsigned char storage[2 * sizeof(Util::Units::FloatValue)];
    {
        ZORDynamicArray<Util::Units::FloatValue> values(
            reinterpret_cast<Util::Units::FloatValue*>(storage), 2, recordingDeleter, {});
        ZORDynamicArray<ZORSmartPointer<Record>> references(
            reinterpret_cast<ZORSmartPointer<Record>*>(storage), 1, recordingDeleter, {});
    }
    // The block is lifted before the first ASSERT that follows, since a failed ASSERT leaves the
    // test at once and would leave the types blocked for later tests.
    for (const ZORUUID& uuid : blocked) Kernel::blockType(uuid, false);
    ASSERT_EQ(g_calls.size(), 2u);
    // The handle declared last is destroyed first, so the reference array's call comes before the
    // unit values'.
    EXPECT_EQ(g_calls[0].typeName, "ZOR.PersistenceFW.CAEData.IPersistentObject");
    EXPECT_EQ(g_calls[1].typeName, "ZOR.Util.Units.FloatValue");
}

// The code given differs from the element type on purpose: a valid code is passed on unchanged,
// and the fallback for ZORInt32 does not replace it.
TEST_F(DynamicArray, DeleterReceivesAValidElementTypeAsGiven) {
    { ZORDynamicArray<ZORInt32> a(buffer, 2, recordingDeleter, getTC_ZOR_ZORUInt64_19_0()); }
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].typeName, "ZOR.ZORUInt64");
}

TEST_F(DynamicArray, DeleterCountIsTheTotalOfBothDimensions) {
    {
        ZORDynamicArray<ZORInt32> a(buffer, 3, 4, recordingDeleter, {});
        EXPECT_EQ(a.length(), 3u);
        EXPECT_EQ(a.dim2(), 4u);
        EXPECT_EQ(a.elementCount(), 12u);
        // A second dimension of 0 means a one-dimensional array, so the total is 3 and not 3 * 0 =
        // 0.
        ZORDynamicArray<ZORInt32> b(buffer, 3, 0, recordingDeleter, {});
        EXPECT_EQ(b.elementCount(), 3u);
    }
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].count, 3u);  // b goes first
    EXPECT_EQ(g_calls[1].count, 12u);
}

// A length of 5 does not matter when the data is null. The block itself must still be freed, which
// TearDown checks.
TEST_F(DynamicArray, NullDataNeverCallsTheDeleter) {
    { ZORDynamicArray<ZORInt32> a(nullptr, 5, recordingDeleter, {}); }
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(DynamicArray, SharedBlockIsFreedOnceByItsLastHolder) {
    ZORDynamicArray<ZORInt32> a(buffer, 2, recordingDeleter, {});
    {
        ZORDynamicArray<ZORInt32> b(a);
        EXPECT_EQ(a.block(), b.block());
        EXPECT_EQ(a.block()->refCount, 2);
        ZORDynamicArray<ZORInt32> c;
        c = b;
        EXPECT_EQ(a.block()->refCount, 3);
        c = std::move(b);  // exchange: b now holds c's nothing, c still one holder
        EXPECT_EQ(a.block()->refCount, 3);
    }
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(a.block()->refCount, 1);
    // Moving hands the block over without touching its count: the source ends up without a block
    // and the count stays 1.
    ZORDynamicArray<ZORInt32> moved(std::move(a));
    EXPECT_EQ(a.block(), nullptr);
    EXPECT_EQ(moved.block()->refCount, 1);
    // Move assignment exchanges the blocks, so the temporary leaves with the last reference and
    // frees the buffer at the end of this statement.
    moved = ZORDynamicArray<ZORInt32>();
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(DynamicArray, AttachFreesTheOldBufferBeforeAdoptingTheNewOne) {
    ZORInt32 other[2] = {};
    ZORDynamicArray<ZORInt32> a(buffer, 3, 4, recordingDeleter, {});
    a.attach(other, 2, recordingDeleter, {});
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].data, buffer);
    EXPECT_EQ(a.block()->refCount, 1);
    // The one-dimensional attach must also reset the second dimension; a leftover 4 would make the
    // count 2 * 4 = 8 for a buffer of two elements.
    EXPECT_EQ(a.dim2(), 0u);
    EXPECT_EQ(a.length(), 2u);
    EXPECT_EQ(a.data(), other);
}

// Here the deleter really frees the buffer, so it comes from new[]. The type code passes through
// both the block and the deleter, and its count must be back at the start value afterwards.
TEST_F(DynamicArray, DeleteArrayBufferDropsTheTypeCodesReference) {
    ZORTypeCode_19_0 tc = getTC_ZOR_ZORBool_19_0();
    const int base = Kernel::referenceCount(tc);
    { ZORDynamicArray<ZORBool> a(new ZORBool[8](), 8, deleteArrayBuffer, tc); }
    EXPECT_EQ(Kernel::referenceCount(tc), base);
}

TEST_F(DynamicArray, ReferenceArraysReleaseEveryReference) {
    using Ref = ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface>;
    ZOR::Test::FakePersistentObject service;
    {
        Ref* refs = new Ref[3];
        for (int i = 0; i < 3; ++i) refs[i].narrow(&service, true);
        // The deleter must know the element type so that the destructor of every pointer runs and
        // gives its reference back.
        ZORDynamicArray<Ref> a(refs, 3, deleteElementArray<Ref>, {});
        ZORDynamicArray<Ref> b(a);
        // Copying the handle shares the block and not the elements, so the count is 3 and not 6.
        EXPECT_EQ(service.count(), 3);
    }
    EXPECT_EQ(service.count(), 0);
}

// The buffer was not adopted, so it stays its caller's: no deleter is called, whether the
// handle is being built or attached. The element type's reference is dropped all the same.
TEST_F(DynamicArray, FailedBlockAllocationRaisesAndLeavesTheBufferToItsCaller) {
    ZORTypeCode_19_0 tc = getTC_ZOR_ZORInt32_19_0();
    const int base = Kernel::referenceCount(tc);
    Kernel::refuseBlockAllocations(1);
    EXPECT_THROW(ZORDynamicArray<ZORInt32>(buffer, 2, recordingDeleter, tc), std::bad_alloc);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(Kernel::referenceCount(tc), base);

    ZORInt32 other[3] = {};
    ZORDynamicArray<ZORInt32> a(buffer, 2, recordingDeleter, {});
    Kernel::refuseBlockAllocations(1);
    EXPECT_THROW(a.attach(other, 3, recordingDeleter, tc), std::bad_alloc);
    ASSERT_EQ(g_calls.size(), 1u) << "only the old buffer, by its last holder";
    EXPECT_EQ(g_calls[0].data, buffer);
    EXPECT_EQ(a.block(), nullptr);
    EXPECT_EQ(a.length(), 0u);
    EXPECT_EQ(Kernel::referenceCount(tc), base);

    // A buffer adopted from its owner goes back to it, which frees it: each reference it held
    // is released.
    using Ref = ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface>;
    ZOR::Test::FakePersistentObject service;
    auto refs = std::make_unique<Ref[]>(2);
    for (int i = 0; i < 2; ++i) refs[i].narrow(&service, true);
    Kernel::refuseBlockAllocations(1);
    EXPECT_THROW(adoptElementArray(std::move(refs), 2, {}), std::bad_alloc);
    EXPECT_EQ(service.count(), 0);
}

}  // namespace
