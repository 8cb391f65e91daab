/*
 * Supplies ResultControls's member definitions through ProcessDefinitions.inc, adding none by
 * hand.
 */
#include "process/ResultControls.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS ResultControls
#include "process/ProcessDefinitions.inc"
