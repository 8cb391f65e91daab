/*
 * Supplies HLQSolverProcess's member definitions through ProcessDefinitions.inc, adding none by
 * hand.
 */
#include "process/HLQSolverProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS HLQSolverProcess
#include "process/ProcessDefinitions.inc"
