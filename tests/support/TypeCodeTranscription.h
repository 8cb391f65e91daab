// The list of type codes that every tie of the component hands out, as the tests know it:
// written down entry by entry, never read from the component's own table. Runs of equal
// entries, each its first entry, its number of entries and the dotted type name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ZOR::Test {

// One stretch of consecutive entries that share a type name, covering first up to but not
// including first + count. {42, 4, ...} therefore stands for entries 42, 43, 44 and 45, and the
// next run starts at 46.
struct TypeCodeRun {
    // Zero-based number of the run's first entry. It equals the sum of the counts of the runs
    // before it; typeCodeNames() does not read it and places names by table order and count alone.
    std::size_t first;
    std::size_t count;
    // Points to a string literal, so it stays valid for the whole program and nobody frees it.
    const char* name;
};
// Runs stand in ascending order without gaps or overlaps: each first is the previous first plus
// the previous count, as in 37 + 3 = 40. Changing a count shifts every later entry, so the later
// first values and kTypeCodeEntries must change with it. A name may occur in two separate runs,
// such as ZOR.KAM.IKAMAssembleProcess at 0 and again at 37 to 39, so a name alone does not
// identify an entry.
inline constexpr TypeCodeRun kTypeCodeRuns[] = {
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
// Written by hand, not computed from the table: the last run starts at 204 and holds 8 entries,
// giving 204 + 8 = 212, with 211 as the highest entry number.
inline constexpr std::size_t kTypeCodeEntries = 212;

// The dotted type name of every entry, in entry order.
inline std::vector<std::string> typeCodeNames() {
    std::vector<std::string> names;
    // Appends count copies of the name, so a name's index in the vector is its entry number as
    // long as the runs are contiguous. The 37 single runs fill 0 to 36, then {37, 3, ...} fills
    // 37, 38 and 39.
    for (const TypeCodeRun& run : kTypeCodeRuns) names.insert(names.end(), run.count, run.name);
    return names;
}

}  // namespace ZOR::Test
