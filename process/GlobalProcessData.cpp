#include "process/GlobalProcessData.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS GlobalProcessData
#include "process/ProcessDefinitions.inc"
