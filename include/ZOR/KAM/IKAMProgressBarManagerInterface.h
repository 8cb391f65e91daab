// The manager of ProgressBar objects.
#pragma once

#include <ZOR/KAM/IKAMProgressBarInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(ProgressBar)
