// The manager of TRXSolveTransientResponseProcess objects.
#pragma once

#include <ZOR/KAM/IKAMTRXSolveTransientResponseProcessInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(TRXSolveTransientResponseProcess)
