// Included last by the KAMObject unit only: it also registers the type registry's
// exception, after the three common ones, and removes it before them.
#pragma once

#include "binding/ExceptionRegistration.h"

namespace ZOR::detail {
static const ExceptionRegistration<Services::TypeRegistry::TypeRegistryException>
    registerTypeRegistryException;
}  // namespace ZOR::detail
