#include "process/TRXSolveLinearStaticsProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS TRXSolveLinearStaticsProcess
#include "process/ProcessDefinitions.inc"
