/*
 * Pulls in the shared process definitions with QUORVEL_PROCESS set to this class.
 */
#include "process/TRXSolveTransientResponseProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS TRXSolveTransientResponseProcess
#include "process/ProcessDefinitions.inc"
