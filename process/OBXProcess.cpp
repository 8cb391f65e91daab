#include "process/OBXProcess.h"

#include "binding/ExceptionRegistration.h"

#define QUORVEL_PROCESS OBXProcess
#include "process/ProcessDefinitions.inc"
