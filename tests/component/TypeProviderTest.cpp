// The type provider of every tie: the list of the component's type codes entry by entry,
// against this test's own transcription of it; what becomes of the sequence handed in; the
// same list and the same cached objects from every kind of tie.
#include <cstddef>
#include <map>
#include <string>

#include "component/ComponentFixture.h"
#include "platform/kernel/KernelHost.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

using TypeCodes = ZORSequence<ZORTypeCode_19_0>;

// The list as runs of equal entries: first entry, number of entries, dotted type name.
struct ListRun {
    std::size_t first;
    std::size_t count;
    const char* name;
};
constexpr ListRun kList[] = {
    {0, 1, "ZOR.KAM.IKAMAssembleProcess"},
    {1, 1, "ZOR.KAM.IKAMAssembleProcessManager"},
    {2, 1, "ZOR.KAM.IKAMFrequencyResponseProcess"},
    {3, 1, "ZOR.KAM.IKAMFrequencyResponseProcessManager"},
    {4, 1, "ZOR.KAM.IKAMGenerateProcess"},
    {5, 1, "ZOR.KAM.IKAMGenerateProcessManager"},
    {6, 1, "ZOR.KAM.IKAMGlobalProcessData"},
    {7, 1, "ZOR.KAM.IKAMGlobalProcessDataManager"},
    {8, 1, "ZOR.KAM.IKAMLinearStaticsProcess"},
    {9, 1, "ZOR.KAM.IKAMLinearStaticsProcessManager"},
    {10, 1, "ZOR.KAM.IKAMModesProcess"},
    {11, 1, "ZOR.KAM.IKAMModesProcessManager"},
    {12, 1, "ZOR.KAM.IKAMObjectService"},
    {13, 1, "ZOR.KAM.IKAMTRXRecoverProcess"},
    {14, 1, "ZOR.KAM.IKAMTRXRecoverProcessManager"},
    {15, 1, "ZOR.KAM.IKAMTRXSolveBucklingProcess"},
    {16, 1, "ZOR.KAM.IKAMTRXSolveBucklingProcessManager"},
    {17, 1, "ZOR.KAM.IKAMTRXSolveFrequencyResponseProcess"},
    {18, 1, "ZOR.KAM.IKAMTRXSolveFrequencyResponseProcessManager"},
    {19, 1, "ZOR.KAM.IKAMTRXSolveLinearStaticsProcess"},
    {20, 1, "ZOR.KAM.IKAMTRXSolveLinearStaticsProcessManager"},
    {21, 1, "ZOR.KAM.IKAMTRXSolveModesProcess"},
    {22, 1, "ZOR.KAM.IKAMTRXSolveModesProcessManager"},
    {23, 1, "ZOR.KAM.IKAMTRXSolveTransientResponseProcess"},
    {24, 1, "ZOR.KAM.IKAMTRXSolveTransientResponseProcessManager"},
    {25, 1, "ZOR.KAM.IKAMProcessChangeEntry"},
    {26, 1, "ZOR.KAM.IKAMProgressBar"},
    {27, 1, "ZOR.KAM.IKAMProgressBarManager"},
    {28, 1, "ZOR.KAM.IKAMResultControls"},
    {29, 1, "ZOR.KAM.IKAMResultControlsManager"},
    {30, 1, "ZOR.KAM.IKAMHLQSolverProcess"},
    {31, 1, "ZOR.KAM.IKAMHLQSolverProcessManager"},
    {32, 1, "ZOR.KAM.IKAMTransientResponseProcess"},
    {33, 1, "ZOR.KAM.IKAMTransientResponseProcessManager"},
    {34, 1, "ZOR.Framework.ZORIObjectCleanup"},
    {35, 1, "ZOR.Framework.Scripting.ZORITypeProvider"},
    {36, 1, "ZOR.ZORIService"},
    {37, 3, "ZOR.KAM.IKAMAssembleProcess"},
    {40, 2, "ZOR.KAM.IKAMBoundaryEvent"},
    {42, 4, "ZOR.KAM.IKAMBoundaryEventSequence"},
    {46, 1, "ZOR.KAM.IKAMCommunicator"},
    {47, 2, "ZOR.KAM.IKAMCommunicatorSequence"},
    {49, 4, "ZOR.KAM.IKAMCompRepRepository"},
    {53, 2, "ZOR.KAM.IKAMComputationalPartRep"},
    {55, 1, "ZOR.KAM.IKAMFEPartRep"},
    {56, 2, "ZOR.KAM.IKAMFEPartRepSequence"},
    {58, 3, "ZOR.KAM.IKAMFrequencyResponseProcess"},
    {61, 3, "ZOR.KAM.IKAMGenerateProcess"},
    {64, 3, "ZOR.KAM.IKAMGlobalProcessData"},
    {67, 3, "ZOR.KAM.IKAMGlueRep"},
    {70, 6, "ZOR.KAM.IKAMGlueRepSequence"},
    {76, 2, "ZOR.KAM.IKAMInstance"},
    {78, 6, "ZOR.KAM.IKAMInstanceSequence"},
    {84, 3, "ZOR.KAM.IKAMLinearStaticsProcess"},
    {87, 2, "ZOR.KAM.IKAMLoadEvent"},
    {89, 4, "ZOR.KAM.IKAMLoadEventSequence"},
    {93, 3, "ZOR.KAM.IKAMModesProcess"},
    {96, 1, "ZOR.KAM.IKAMObject"},
    {97, 1, "ZOR.KAM.IKAMObjectFactory"},
    {98, 1, "ZOR.KAM.IKAMObjectManager"},
    {99, 4, "ZOR.KAM.IKAMObjectSequence"},
    {103, 3, "ZOR.KAM.IKAMTRXRecoverProcess"},
    {106, 3, "ZOR.KAM.IKAMTRXSolveBucklingProcess"},
    {109, 3, "ZOR.KAM.IKAMTRXSolveFrequencyResponseProcess"},
    {112, 3, "ZOR.KAM.IKAMTRXSolveLinearStaticsProcess"},
    {115, 3, "ZOR.KAM.IKAMTRXSolveModesProcess"},
    {118, 3, "ZOR.KAM.IKAMTRXSolveTransientResponseProcess"},
    {121, 5, "ZOR.KAM.IKAMProgressBar"},
    {126, 5, "ZOR.KAM.IKAMResultControls"},
    {131, 3, "ZOR.KAM.IKAMHLQSolverProcess"},
    {134, 2, "ZOR.KAM.IKAMScenario"},
    {136, 3, "ZOR.KAM.IKAMTransientResponseProcess"},
    {139, 2, "ZOR.KAM.IKAMValidationContainer"},
    {141, 48, "ZOR.ZORIService"},
    {189, 15, "ZOR.ZORUStringSequence"},
    {204, 8, "ZOR.Util.Units.FloatValue"},
};
constexpr std::size_t kLength = 212;

class TypeProviderTest : public ComponentFixture {
  protected:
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
    ASSERT_EQ(types.length(), kLength);
    std::size_t next = 0;
    std::map<std::string, int> occurrences;
    for (const ListRun& run : kList) {
        ASSERT_EQ(run.first, next) << "the transcription's runs follow each other";
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            SCOPED_TRACE(i);
            const ZORTypeCode_19_0& type = types.at(i);
            ASSERT_TRUE(type) << "an empty entry";
            EXPECT_EQ(type->getName(), run.name);
            EXPECT_EQ(type->getUUID(), genUUID_19_0(run.name));
            ++occurrences[type->getName()];
        }
        next += run.count;
    }
    EXPECT_EQ(next, kLength);

    // The framework's own types are the kernel's objects, not copies.
    const ZORTypeCode_19_0 service = getTC_ZOR_ZORIService_19_0();
    const ZORTypeCode_19_0 strings = getTC_ZOR_ZORUStringSequence_19_0();
    EXPECT_EQ(types.at(36).get(), service.get());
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

TEST_F(TypeProviderTest, TheSequenceHandedInEndsWithTheListWhateverItHeld) {
    const ZORTypeCode_19_0 old = Kernel::invalidTypeCode("ZOR.Test.Old");
    const auto holding = [&](std::size_t length) {
        TypeCodes types;
        for (std::size_t i = 0; i < length; ++i) types.append(old);
        return types;
    };
    const ZORTypeCode_19_0 service = getTC_ZOR_ZORIService_19_0();

    EXPECT_EQ(typeCodesOf(managerTie).length(), kLength) << "from empty";

    TypeCodes longer = holding(300);
    ASSERT_EQ(Kernel::referenceCount(old), 301);
    fill(managerTie, longer);
    EXPECT_EQ(longer.length(), kLength);
    EXPECT_EQ(Kernel::referenceCount(old), 1) << "the entries beyond the list were let go too";
    EXPECT_EQ(longer.at(211)->getName(), "ZOR.Util.Units.FloatValue");

    TypeCodes mine = holding(5);
    const TypeCodes sharer = mine;
    fill(managerTie, mine);
    EXPECT_EQ(mine.length(), kLength);
    EXPECT_EQ(mine.at(36).get(), service.get());
    ASSERT_EQ(sharer.length(), 5u);
    for (const ZORTypeCode_19_0& kept : sharer) EXPECT_EQ(kept.get(), old.get());
    EXPECT_EQ(Kernel::referenceCount(old), 6) << "the sharer's five alone";
}

TEST_F(TypeProviderTest, EveryKindOfTieGivesTheSameListOfTheSameObjectsAskingTheKernelOnce) {
    const auto ties = tieOfEveryKind();
    const TypeCodes first = typeCodesOf(ties.front().second);
    ASSERT_EQ(first.length(), kLength);
    const int asked = Kernel::cachedTypeCodeInitCalls();
    for (const auto& [kind, tie] : ties) {
        SCOPED_TRACE(kind);
        const TypeCodes types = typeCodesOf(tie);
        ASSERT_EQ(types.length(), kLength);
        for (std::size_t i = 0; i < kLength; ++i) {
            EXPECT_TRUE(types.at(i)) << i;
            EXPECT_EQ(types.at(i).get(), first.at(i).get()) << i;
        }
    }
    EXPECT_EQ(Kernel::cachedTypeCodeInitCalls(), asked) << "every slot was filled by the first";
}

}  // namespace
