#include "binding/ExceptionRegistration.h"
#include "process/ProcessManagers.h"

// Naming key 0: with automatic naming on, an empty name is refused.
QUORVEL_DEFINE_PROCESS_MANAGER(FrequencyResponseProcess, 0)
