/*
 * Supplies TRXSolveFrequencyResponseProcess's member definitions through ProcessDefinitions.inc,
 * adding none by hand.
 */
#include "process/TRXSolveFrequencyResponseProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS TRXSolveFrequencyResponseProcess
#include "process/ProcessDefinitions.inc"
