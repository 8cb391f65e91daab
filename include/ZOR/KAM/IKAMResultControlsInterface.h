// The result controls of an analysis run; directly over the dynamic object.
#pragma once

#include <ZOR/KAM/IKAMDynamicObjectInterface.h>

#define KAM_PROCESS ResultControls
#define KAM_PROCESS_BASE IKAMDynamicObjectInterface
#include <ZOR/KAM/ProcessInterface.inc>
