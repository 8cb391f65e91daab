// The base of the thirteen process types of an analysis step: the progress bar index, the
// run switch and the unshared solution container.
#pragma once

#include <ZOR/KAM/IKAMOBXProcessInterface.h>

#include "core/KAMDynamicObject.h"

#define QUORVEL_PROCESS OBXProcess
#define QUORVEL_PROCESS_BASE KAMDynamicObject
#include "process/ProcessClass.inc"
