// A TRX buckling solve.
#pragma once

#include <ZOR/KAM/IKAMOBXProcessInterface.h>

#define KAM_PROCESS TRXSolveBucklingProcess
#define KAM_PROCESS_BASE IKAMOBXProcessInterface
#include <ZOR/KAM/ProcessInterface.inc>
