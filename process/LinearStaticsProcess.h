// The linear statics step; also the base of the frequency and transient response steps.
#pragma once

#include <ZOR/KAM/IKAMLinearStaticsProcessInterface.h>

#include "process/OBXProcess.h"

#define QUORVEL_PROCESS LinearStaticsProcess
#define QUORVEL_PROCESS_BASE OBXProcess
#include "process/ProcessClass.inc"
