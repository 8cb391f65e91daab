// The TRX transient response solve.
#pragma once

#include <ZOR/KAM/IKAMTRXSolveTransientResponseProcessInterface.h>

#include "process/TRXSolveLinearStaticsProcess.h"

// This solve builds on the linear statics solve, whose header must therefore come first.
#define QUORVEL_PROCESS TRXSolveTransientResponseProcess
#define QUORVEL_PROCESS_BASE TRXSolveLinearStaticsProcess
#include "process/ProcessClass.inc"
