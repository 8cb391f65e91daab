// A TRX recovery step.
#pragma once

#include <ZOR/KAM/IKAMOBXProcessInterface.h>
#include <ZOR/KAM/KAMPlainInterfaces.h>

// Both macros must stand before ProcessInterface.inc, which takes type and base from them.
#define KAM_PROCESS TRXRecoverProcess
#define KAM_PROCESS_BASE IKAMOBXProcessInterface
#include <ZOR/KAM/ProcessInterface.inc>
