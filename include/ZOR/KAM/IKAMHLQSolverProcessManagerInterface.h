// The manager of HLQSolverProcess objects.
#pragma once

#include <ZOR/KAM/IKAMHLQSolverProcessInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(HLQSolverProcess)
