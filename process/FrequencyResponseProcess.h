// The frequency response step.
#pragma once

#include <ZOR/KAM/IKAMFrequencyResponseProcessInterface.h>

#include "process/LinearStaticsProcess.h"

#define QUORVEL_PROCESS FrequencyResponseProcess
// The base is the linear statics step, itself an OBXProcess, hence its header above.
#define QUORVEL_PROCESS_BASE LinearStaticsProcess
#include "process/ProcessClass.inc"
