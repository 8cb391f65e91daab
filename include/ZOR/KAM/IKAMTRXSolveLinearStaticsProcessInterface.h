// A TRX linear statics solve; also the base of the TRX frequency and transient response solves.
#pragma once

#include <ZOR/KAM/IKAMOBXProcessInterface.h>

#define KAM_PROCESS TRXSolveLinearStaticsProcess
#define KAM_PROCESS_BASE IKAMOBXProcessInterface
#include <ZOR/KAM/ProcessInterface.inc>
