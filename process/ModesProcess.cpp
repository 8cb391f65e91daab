/*
 * Supplies ModesProcess's member definitions through ProcessDefinitions.inc, adding none by hand.
 */
#include "process/ModesProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS ModesProcess
#include "process/ProcessDefinitions.inc"
