// The test module's counterpart of the KAMObject unit: it registers one type more.
#include "binding/ExceptionRegistration.h"
#include "binding/TypeRegistryExceptionRegistration.h"
