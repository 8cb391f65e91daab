/*
 * Adds the part-load table to the definitions from ProcessDefinitions.inc, handing the work to the
 * shared functions of PartLoads.h.
 */
#include "process/TRXSolveLinearStaticsProcess.h"

#include "binding/ExceptionRegistration.h"
#include "process/PartLoads.h"

#define QUORVEL_PROCESS TRXSolveLinearStaticsProcess
#include "process/ProcessDefinitions.inc"

namespace ZOR::KAM {

void TRXSolveLinearStaticsProcess::setPartLoads(const ZORDynamicArray<ZORReal64>& scaleFactors,
                                                const ZORDynamicArray<ZORInt64>& loadIDs,
                                                const ZORSequence<ZORUString>& partNames,
                                                const ZORDynamicArray<ZORUInt64>& subcaseIDs) {
    // The setter and getter must use the same flag layout, or a stored table could read as absent.
    writePartLoads(*this, kFlagPerColumn, scaleFactors, loadIDs, partNames, subcaseIDs);
}

void TRXSolveLinearStaticsProcess::getPartLoads(ZORDynamicArray<ZORReal64>& scaleFactors,
                                                ZORDynamicArray<ZORInt64>& loadIDs,
                                                ZORSequence<ZORUString>& partNames,
                                                ZORDynamicArray<ZORUInt64>& subcaseIDs) {
    // If flags 3 to 7 are set but 10 is clear, the table counts as absent and the caller's four
    // outputs keep their values.
    readPartLoads(*this, kFlagPerColumn, scaleFactors, loadIDs, partNames, subcaseIDs);
}

}  // namespace ZOR::KAM
