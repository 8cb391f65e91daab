// The manager of TRXSolveBucklingProcess objects.
#pragma once

#include <ZOR/KAM/IKAMTRXSolveBucklingProcessInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(TRXSolveBucklingProcess)
