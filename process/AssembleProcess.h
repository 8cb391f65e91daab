// The assembly step.
#pragma once

#include <ZOR/KAM/IKAMAssembleProcessInterface.h>

#include "process/OBXProcess.h"

// Both macros must be set before ProcessClass.inc is included below.
#define QUORVEL_PROCESS AssembleProcess
#define QUORVEL_PROCESS_BASE OBXProcess
#include "process/ProcessClass.inc"
