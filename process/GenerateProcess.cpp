/*
 * Supplies GenerateProcess's member definitions through ProcessDefinitions.inc, adding none by
 * hand.
 */
#include "process/GenerateProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS GenerateProcess
#include "process/ProcessDefinitions.inc"
