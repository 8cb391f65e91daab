// The manager of LinearStaticsProcess objects.
#pragma once

#include <ZOR/KAM/IKAMLinearStaticsProcessInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(LinearStaticsProcess)
