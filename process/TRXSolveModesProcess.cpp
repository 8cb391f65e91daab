/*
 * Adds the part-load table to the definitions from ProcessDefinitions.inc, with a single flag
 * standing for the whole table.
 */
#include "process/TRXSolveModesProcess.h"

#include "binding/ExceptionRegistration.h"
#include "process/PartLoads.h"

#define QUORVEL_PROCESS TRXSolveModesProcess
#include "process/ProcessDefinitions.inc"

namespace ZOR::KAM {

void TRXSolveModesProcess::setPartLoads(const ZORDynamicArray<ZORReal64>& scaleFactors,
                                        const ZORDynamicArray<ZORInt64>& loadIDs,
                                        const ZORSequence<ZORUString>& partNames,
                                        const ZORDynamicArray<ZORUInt64>& subcaseIDs) {
    // Flag 5 is marked only after the subcase IDs are stored, so a first write that fails midway
    // leaves the table absent. In kFlagPerColumn 5 is merely one of the name flags, so the layouts
    // can't be swapped.
    writePartLoads(*this, oneFlagAfterTable(5), scaleFactors, loadIDs, partNames, subcaseIDs);
}

void TRXSolveModesProcess::getPartLoads(ZORDynamicArray<ZORReal64>& scaleFactors,
                                        ZORDynamicArray<ZORInt64>& loadIDs,
                                        ZORSequence<ZORUString>& partNames,
                                        ZORDynamicArray<ZORUInt64>& subcaseIDs) {
    // Must name the flag that setPartLoads marks.
    readPartLoads(*this, oneFlagAfterTable(5), scaleFactors, loadIDs, partNames, subcaseIDs);
}

}  // namespace ZOR::KAM
