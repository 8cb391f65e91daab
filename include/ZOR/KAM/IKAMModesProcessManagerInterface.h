// The manager of ModesProcess objects.
#pragma once

#include <ZOR/KAM/IKAMModesProcessInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(ModesProcess)
