/*
 * Supplies ProgressBar's member definitions through ProcessDefinitions.inc, adding none by hand.
 */
#include "process/ProgressBar.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS ProgressBar
#include "process/ProcessDefinitions.inc"
