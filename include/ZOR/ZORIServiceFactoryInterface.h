// A component's factory of service objects, as the framework sees it.
// The component only hands references to it on; it calls none of its operations.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORIServiceInterface.h>

namespace ZOR {

struct ZORIServiceFactoryInterface : ZORIServiceInterface {
  protected:
    ~ZORIServiceFactoryInterface() = default;
};

}  // namespace ZOR
