#include "process/TRXSolveModesProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS TRXSolveModesProcess
#include "process/ProcessDefinitions.inc"
