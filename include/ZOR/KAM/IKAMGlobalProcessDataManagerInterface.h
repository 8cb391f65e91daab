// The manager of GlobalProcessData objects.
#pragma once

#include <ZOR/KAM/IKAMGlobalProcessDataInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(GlobalProcessData)
