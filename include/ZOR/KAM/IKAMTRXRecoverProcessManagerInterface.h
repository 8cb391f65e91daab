// The manager of TRXRecoverProcess objects.
#pragma once

#include <ZOR/KAM/IKAMTRXRecoverProcessInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(TRXRecoverProcess)
