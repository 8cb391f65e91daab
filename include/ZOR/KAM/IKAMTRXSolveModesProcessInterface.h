// A TRX modes solve.
#pragma once

#include <ZOR/KAM/IKAMOBXProcessInterface.h>

#define KAM_PROCESS TRXSolveModesProcess
#define KAM_PROCESS_BASE IKAMOBXProcessInterface
#include <ZOR/KAM/ProcessInterface.inc>
