// The solver step.
#pragma once

#include <ZOR/KAM/IKAMHLQSolverProcessInterface.h>

#include "process/OBXProcess.h"

// Type and base have to be named before ProcessClass.inc is included.
#define QUORVEL_PROCESS HLQSolverProcess
#define QUORVEL_PROCESS_BASE OBXProcess
#include "process/ProcessClass.inc"
