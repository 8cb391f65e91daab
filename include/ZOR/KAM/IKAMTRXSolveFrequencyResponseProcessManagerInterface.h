// The manager of TRXSolveFrequencyResponseProcess objects.
#pragma once

#include <ZOR/KAM/IKAMTRXSolveFrequencyResponseProcessInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(TRXSolveFrequencyResponseProcess)
