/*
 * Supplies FrequencyResponseProcess's member definitions through ProcessDefinitions.inc, adding
 * none by hand.
 */
#include "process/FrequencyResponseProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS FrequencyResponseProcess
#include "process/ProcessDefinitions.inc"
