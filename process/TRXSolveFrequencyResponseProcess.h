// The TRX frequency response solve.
#pragma once

#include <ZOR/KAM/IKAMTRXSolveFrequencyResponseProcessInterface.h>

#include "process/TRXSolveLinearStaticsProcess.h"

#define QUORVEL_PROCESS TRXSolveFrequencyResponseProcess
// This base brings in setPartLoads and getPartLoads, with their one-flag-per-column layout.
#define QUORVEL_PROCESS_BASE TRXSolveLinearStaticsProcess
#include "process/ProcessClass.inc"
