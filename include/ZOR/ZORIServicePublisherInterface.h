// The framework's publisher, with which a component's factory registers.
// The component only hands references to it on; it calls none of its operations.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORIServiceInterface.h>

namespace ZOR {

struct ZORIServicePublisherInterface : ZORIServiceInterface {
  protected:
    ~ZORIServicePublisherInterface() = default;
};

}  // namespace ZOR
