// The transient response step.
#pragma once

#include <ZOR/KAM/IKAMTransientResponseProcessInterface.h>

#include "process/LinearStaticsProcess.h"

// The step derives from the linear statics step, so that header is included first.
#define QUORVEL_PROCESS TransientResponseProcess
#define QUORVEL_PROCESS_BASE LinearStaticsProcess
#include "process/ProcessClass.inc"
