// The TRX linear statics solve; also the base of the TRX frequency and transient response
// solves.
#pragma once

#include <ZOR/KAM/IKAMTRXSolveLinearStaticsProcessInterface.h>

#include "process/OBXProcess.h"

#define QUORVEL_PROCESS TRXSolveLinearStaticsProcess
#define QUORVEL_PROCESS_BASE OBXProcess
#include "process/ProcessClass.inc"
