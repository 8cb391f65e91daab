/*
 * Pulls in the shared process definitions with QUORVEL_PROCESS naming this step.
 */
#include "process/TransientResponseProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS TransientResponseProcess
#include "process/ProcessDefinitions.inc"
