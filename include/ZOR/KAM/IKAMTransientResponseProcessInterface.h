// A transient response step, over the linear statics step.
#pragma once

#include <ZOR/KAM/IKAMLinearStaticsProcessInterface.h>

#define KAM_PROCESS TransientResponseProcess
#define KAM_PROCESS_BASE IKAMLinearStaticsProcessInterface
#include <ZOR/KAM/ProcessInterface.inc>
