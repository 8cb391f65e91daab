// The manager of TRXSolveModesProcess objects.
#pragma once

#include <ZOR/KAM/IKAMTRXSolveModesProcessInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(TRXSolveModesProcess)
