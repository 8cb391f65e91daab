#include "binding/ExceptionRegistration.h"
#include "process/ProcessManagers.h"

// Naming key 19: with automatic naming on, an empty name is replaced by a generated one.
QUORVEL_DEFINE_PROCESS_MANAGER(TRXSolveModesProcess, 19)
