// Included by every source unit of the component: while the module loads, each unit
// registers the three common exception types with the framework's exception registry, in
// this order, and removes them in the reverse order while the module unloads (the objects
// have internal linkage, so every unit has its own). Neither step ever raises: a failed
// registration is reported on stderr and has no removal.
#pragma once

#include "binding/Exceptions.h"

namespace ZOR::detail {

// Registers or removes (typeName, creator); answers whether the registry took the call.
bool updateExceptionRegistry(bool add, const char* typeName,
                             ZORException_19::Creator creator) noexcept;

template <class X>
class ExceptionRegistration {
  public:
    ExceptionRegistration() noexcept
        : m_registered(updateExceptionRegistry(true, ExceptionTraits<X>::typeName,
                                               ExceptionTraits<X>::creator)) {}
    ~ExceptionRegistration() {
        if (m_registered)
            updateExceptionRegistry(false, ExceptionTraits<X>::typeName,
                                    ExceptionTraits<X>::creator);
    }
    ExceptionRegistration(const ExceptionRegistration&) = delete;
    ExceptionRegistration& operator=(const ExceptionRegistration&) = delete;

  private:
    bool m_registered;
};

// One object per unit and type, in registration order.
static const ExceptionRegistration<Util::SystemUtils::FileNoAccessException>
    registerFileNoAccessException;
static const ExceptionRegistration<Util::SystemUtils::IncompatiblePathsException>
    registerIncompatiblePathsException;
static const ExceptionRegistration<KAM::DependencyManagerException>
    registerDependencyManagerException;

}  // namespace ZOR::detail
