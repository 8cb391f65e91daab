// The manager of TRXSolveLinearStaticsProcess objects.
#pragma once

#include <ZOR/KAM/IKAMTRXSolveLinearStaticsProcessInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(TRXSolveLinearStaticsProcess)
