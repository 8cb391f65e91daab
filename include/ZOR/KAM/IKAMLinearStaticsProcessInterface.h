// A linear statics step; also the base of the frequency and transient response steps.
#pragma once

#include <ZOR/KAM/IKAMOBXProcessInterface.h>
#include <ZOR/KAM/KAMPlainInterfaces.h>

#define KAM_PROCESS LinearStaticsProcess
#define KAM_PROCESS_BASE IKAMOBXProcessInterface
#include <ZOR/KAM/ProcessInterface.inc>
