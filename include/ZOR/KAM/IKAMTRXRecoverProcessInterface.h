// A TRX recovery step.
#pragma once

#include <ZOR/KAM/IKAMOBXProcessInterface.h>

#define KAM_PROCESS TRXRecoverProcess
#define KAM_PROCESS_BASE IKAMOBXProcessInterface
#include <ZOR/KAM/ProcessInterface.inc>
