// The manager of FrequencyResponseProcess objects.
#pragma once

#include <ZOR/KAM/IKAMFrequencyResponseProcessInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(FrequencyResponseProcess)
