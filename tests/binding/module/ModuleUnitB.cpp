// Another source unit of the test module, after the KAMObject counterpart.
#include "binding/ExceptionRegistration.h"
