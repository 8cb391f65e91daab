/*
 * Supplies LinearStaticsProcess's member definitions through ProcessDefinitions.inc, adding none
 * by hand.
 */
#include "process/LinearStaticsProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS LinearStaticsProcess
#include "process/ProcessDefinitions.inc"
