// The manager of TransientResponseProcess objects.
#pragma once

#include <ZOR/KAM/IKAMTransientResponseProcessInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(TransientResponseProcess)
