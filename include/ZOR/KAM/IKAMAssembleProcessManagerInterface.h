// The manager of AssembleProcess objects.
#pragma once

#include <ZOR/KAM/IKAMAssembleProcessInterface.h>
#include <ZOR/KAM/ProcessManagerInterface.h>

KAM_PROCESS_MANAGER_INTERFACE(AssembleProcess)
