// The progress bar of an analysis run; not a step, so not an OBXProcess.
#pragma once

#include <ZOR/KAM/IKAMProgressBarInterface.h>

#include "core/KAMDynamicObject.h"

#define QUORVEL_PROCESS ProgressBar
#define QUORVEL_PROCESS_BASE KAMDynamicObject
#include "process/ProcessClass.inc"
