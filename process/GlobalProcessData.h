// The global data of an analysis run; not a step, so not an OBXProcess.
#pragma once

#include <ZOR/KAM/IKAMGlobalProcessDataInterface.h>

#include "core/KAMDynamicObject.h"

#define QUORVEL_PROCESS GlobalProcessData
#define QUORVEL_PROCESS_BASE KAMDynamicObject
#include "process/ProcessClass.inc"
