/*
 * Supplies AssembleProcess's member definitions by including ProcessDefinitions.inc with
 * QUORVEL_PROCESS set.
 */
#include "process/AssembleProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS AssembleProcess
#include "process/ProcessDefinitions.inc"
