// The TRX modes solve.
#pragma once

#include <ZOR/KAM/IKAMTRXSolveModesProcessInterface.h>

#include "process/OBXProcess.h"

// The class name and its base reach ProcessClass.inc through these macros.
#define QUORVEL_PROCESS TRXSolveModesProcess
#define QUORVEL_PROCESS_BASE OBXProcess
#include "process/ProcessClass.inc"
