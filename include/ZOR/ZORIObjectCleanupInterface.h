// The framework's request to a service to let go of what it holds before the framework
// unloads it.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORIServiceInterface.h>
#include <ZOR/ZORResult.h>

namespace ZOR::Framework {

struct ZORIObjectCleanupInterface : ZORIServiceInterface {
    virtual ZORResult_19_0 cleanup() = 0;

  protected:
    ~ZORIObjectCleanupInterface() = default;
};

}  // namespace ZOR::Framework
