/*
 * Supplies TRXSolveBucklingProcess's member definitions through ProcessDefinitions.inc, adding
 * none by hand.
 */
#include "process/TRXSolveBucklingProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS TRXSolveBucklingProcess
#include "process/ProcessDefinitions.inc"
