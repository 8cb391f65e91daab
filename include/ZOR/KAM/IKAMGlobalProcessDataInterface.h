// The global data of an analysis run; not a process step, so directly over the dynamic object.
#pragma once

#include <ZOR/KAM/IKAMDynamicObjectInterface.h>
#include <ZOR/KAM/IKAMProgressBarInterface.h>
#include <ZOR/KAM/IKAMResultControlsInterface.h>

#define KAM_PROCESS GlobalProcessData
#define KAM_PROCESS_BASE IKAMDynamicObjectInterface
#include <ZOR/KAM/ProcessInterface.inc>
