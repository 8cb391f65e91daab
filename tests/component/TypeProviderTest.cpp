// The type provider of every tie: the list of the component's type codes entry by entry,
// against the tests' own transcription of it; what becomes of the sequence handed in; the
// same list and the same cached objects from every kind of tie.
#include <cstddef>
#include <map>
#include <string>

#include "component/ComponentFixture.h"
#include "platform/kernel/KernelHost.h"
#include "support/TypeCodeTranscription.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

using TypeCodes = ZORSequence<ZORTypeCode_19_0>;

class TypeProviderTest : public ComponentFixture {
  protected:
    // Writes into the caller's sequence, so a test can choose what it holds beforehand;
    // typeCodesOf covers the case of an empty one.
    static void fill(const ZORIService& tie, TypeCodes& types) {
        ZORSmartPointer<ZORITypeProviderInterface>(tie)->getTypeCodes(types);
    }
    static TypeCodes typeCodesOf(const ZORIService& tie) {
        TypeCodes types;
        fill(tie, types);
        return types;
    }
};

TEST_F(TypeProviderTest, EveryEntryHoldsTheTypeOfItsPlace) {
    const TypeCodes types = typeCodesOf(create(u"Wing"));
    ASSERT_EQ(types.length(), kTypeCodeEntries);
    // The index at which the next run has to begin. A gap or an overlap in the transcription stops
    // the test, and the final comparison with kTypeCodeEntries shows that the runs cover the whole
    // list.
    std::size_t next = 0;
    std::map<std::string, int> occurrences;
    for (const TypeCodeRun& run : kTypeCodeRuns) {
        ASSERT_EQ(run.first, next) << "the transcription's runs follow each other";
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            SCOPED_TRACE(i);
            const ZORTypeCode_19_0& type = types.at(i);
            ASSERT_TRUE(type) << "an empty entry";
            EXPECT_EQ(type->getName(), run.name);
            // The expected id is generated from the transcribed name, so the transcription needs
            // no ids of its own.
            EXPECT_EQ(type->getUUID(), genUUID_19_0(run.name));
            ++occurrences[type->getName()];
        }
        next += run.count;
    }
    EXPECT_EQ(next, kTypeCodeEntries);

    // The framework's own types are the kernel's objects, not copies.
    const ZORTypeCode_19_0 service = getTC_ZOR_ZORIService_19_0();
    const ZORTypeCode_19_0 strings = getTC_ZOR_ZORUStringSequence_19_0();
    // Comparing the pointers shows identity; an equal copy with the same name and id would pass
    // the loop above but fail here.
    EXPECT_EQ(types.at(36).get(), service.get());
    // Both bounds are inclusive: 141 to 188 are 48 entries of the service type, and 189 to 203 are
    // 15 of the string sequence.
    for (std::size_t i = 141; i <= 188; ++i) EXPECT_EQ(types.at(i).get(), service.get()) << i;
    for (std::size_t i = 189; i <= 203; ++i) EXPECT_EQ(types.at(i).get(), strings.get()) << i;

    // The bases and views that no tie of the component is published as are left out.
    for (const char* absent : {"ZOR.KAM.IKAMDependencies", "ZOR.KAM.IKAMDynamicObject",
                               "ZOR.KAM.IKAMOBXProcess", "ZOR.KAM.IKAMExtensionObjectManager",
                               "ZOR.KAM.IKAMChangeEntry", "ZOR.Framework.ZORIServiceInfo"})
        EXPECT_EQ(occurrences.count(absent), 0u) << absent;
    EXPECT_EQ(occurrences["ZOR.KAM.IKAMObject"], 1);
    EXPECT_EQ(occurrences["ZOR.KAM.IKAMObjectManager"], 1);
}

// Three starting states are tried: empty, longer than the list, and sharing its contents with
// another sequence. The reference count of the old type code shows which of the former entries are
// still held.
TEST_F(TypeProviderTest, TheSequenceHandedInEndsWithTheListWhateverItHeld) {
    const ZORTypeCode_19_0 old = Kernel::invalidTypeCode("ZOR.Test.Old");
    const auto holding = [&](std::size_t length) {
        TypeCodes types;
        for (std::size_t i = 0; i < length; ++i) types.append(old);
        return types;
    };
    const ZORTypeCode_19_0 service = getTC_ZOR_ZORIService_19_0();

    EXPECT_EQ(typeCodesOf(managerTie).length(), kTypeCodeEntries) << "from empty";

    TypeCodes longer = holding(300);
    // One reference is the local variable old and 300 are the entries. After the fill only the
    // variable's own is left, so the surplus entries were released and not merely hidden by a
    // shorter length.
    ASSERT_EQ(Kernel::referenceCount(old), 301);
    fill(managerTie, longer);
    EXPECT_EQ(longer.length(), kTypeCodeEntries);
    EXPECT_EQ(Kernel::referenceCount(old), 1) << "the entries beyond the list were let go too";
    EXPECT_EQ(longer.at(211)->getName(), "ZOR.Util.Units.FloatValue");

    TypeCodes mine = holding(5);
    // The copy must keep its five old entries while mine is refilled, so a fill may not write into
    // storage the two still share. At the end the count is 6: five entries in sharer and the
    // variable old.
    const TypeCodes sharer = mine;
    fill(managerTie, mine);
    EXPECT_EQ(mine.length(), kTypeCodeEntries);
    EXPECT_EQ(mine.at(36).get(), service.get());
    ASSERT_EQ(sharer.length(), 5u);
    for (const ZORTypeCode_19_0& kept : sharer) EXPECT_EQ(kept.get(), old.get());
    EXPECT_EQ(Kernel::referenceCount(old), 6) << "the sharer's five alone";
}

TEST_F(TypeProviderTest, EveryKindOfTieGivesTheSameListOfTheSameObjectsAskingTheKernelOnce) {
    // Kept in a variable because the ties are used twice, the first one for the reference list and
    // then all of them in the loop.
    const auto ties = tieOfEveryKind();
    const TypeCodes first = typeCodesOf(ties.front().second);
    ASSERT_EQ(first.length(), kTypeCodeEntries);
    // Read after the first list has been built, so calls made earlier, in this test or another, do
    // not matter. An unchanged count at the end means that no later list initialised a type code
    // again.
    const int asked = Kernel::cachedTypeCodeInitCalls();
    for (const auto& [kind, tie] : ties) {
        SCOPED_TRACE(kind);
        const TypeCodes types = typeCodesOf(tie);
        ASSERT_EQ(types.length(), kTypeCodeEntries);
        for (std::size_t i = 0; i < kTypeCodeEntries; ++i) {
            EXPECT_TRUE(types.at(i)) << i;
            // Compares addresses, since lists of equal but separately made type codes would
            // otherwise look the same.
            EXPECT_EQ(types.at(i).get(), first.at(i).get()) << i;
        }
    }
    EXPECT_EQ(Kernel::cachedTypeCodeInitCalls(), asked) << "every slot was filled by the first";
}

}  // namespace
