// A solver step: the process base alone.
#pragma once

#include <ZOR/KAM/IKAMOBXProcessInterface.h>

#define KAM_PROCESS HLQSolverProcess
#define KAM_PROCESS_BASE IKAMOBXProcessInterface
#include <ZOR/KAM/ProcessInterface.inc>
