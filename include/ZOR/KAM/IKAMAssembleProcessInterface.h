// An assembly step: part names, reduction, load and boundary events, communicators, solver
// databases, frequency range and modes, the part names to copy, the instances to move.
#pragma once

#include <ZOR/KAM/IKAMOBXProcessInterface.h>
#include <ZOR/KAM/KAMPlainInterfaces.h>

#define KAM_PROCESS AssembleProcess
#define KAM_PROCESS_BASE IKAMOBXProcessInterface
#include <ZOR/KAM/ProcessInterface.inc>
