// The TRX buckling solve.
#pragma once

#include <ZOR/KAM/IKAMTRXSolveBucklingProcessInterface.h>

#include "process/OBXProcess.h"

#define QUORVEL_PROCESS TRXSolveBucklingProcess
// Derives straight from OBXProcess, so it doesn't inherit the part-load methods of
// TRXSolveLinearStaticsProcess.
#define QUORVEL_PROCESS_BASE OBXProcess
#include "process/ProcessClass.inc"
