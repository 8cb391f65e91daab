// The manager of GenerateProcess objects.
#pragma once

#include <ZOR/KAM/IKAMGenerateProcessInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(GenerateProcess)
