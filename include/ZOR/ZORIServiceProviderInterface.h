// The framework's provider of services, which answers lookups by name.
// The component only hands references to it on; it calls none of its operations.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORIServiceInterface.h>

namespace ZOR {

struct ZORIServiceProviderInterface : ZORIServiceInterface {
  protected:
    ~ZORIServiceProviderInterface() = default;
};

}  // namespace ZOR
