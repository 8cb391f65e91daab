// The manager of ResultControls objects.
#pragma once

#include <ZOR/KAM/IKAMResultControlsInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(ResultControls)
