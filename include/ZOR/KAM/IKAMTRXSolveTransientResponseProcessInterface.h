// A TRX transient response solve, over the TRX linear statics solve.
#pragma once

#include <ZOR/KAM/IKAMTRXSolveLinearStaticsProcessInterface.h>

#define KAM_PROCESS TRXSolveTransientResponseProcess
#define KAM_PROCESS_BASE IKAMTRXSolveLinearStaticsProcessInterface
#include <ZOR/KAM/ProcessInterface.inc>
