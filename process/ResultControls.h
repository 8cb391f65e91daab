// The result controls of an analysis run; not a step, so not an OBXProcess.
#pragma once

#include <ZOR/KAM/IKAMResultControlsInterface.h>

#include "core/KAMDynamicObject.h"

#define QUORVEL_PROCESS ResultControls
#define QUORVEL_PROCESS_BASE KAMDynamicObject
#include "process/ProcessClass.inc"
