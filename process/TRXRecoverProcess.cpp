/*
 * Supplies TRXRecoverProcess's member definitions through ProcessDefinitions.inc, adding none by
 * hand.
 */
#include "process/TRXRecoverProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS TRXRecoverProcess
#include "process/ProcessDefinitions.inc"
