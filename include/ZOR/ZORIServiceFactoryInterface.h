// A component's factory of service objects, as the framework sees it: the framework asks it
// for instances of the component's service and, before it drops the component, whether it
// may. The component itself only hands references to it on.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORIServiceInterface.h>
#include <ZOR/ZORIServiceProviderInterface.h>
#include <ZOR/ZORResult.h>
#include <ZOR/ZORSmartPointer.h>

#include <string>

namespace ZOR {

struct ZORIServiceFactoryInterface : ZORIServiceInterface {
    // A new instance of the service `name`, made in a context whose lookups go to provider;
    // `service` receives it holding one reference. A failed result leaves `service` alone.
    // What the making raises passes to the caller.
    virtual ZORResult_19_0 getServiceInstance(
        const std::string& name, const ZORSmartPointer<ZORIServiceProviderInterface>& provider,
        ZORIService& service) = 0;
    // The framework drops the factory: it makes no further instances.
    virtual ZORResult_19_0 orphanFactory() = 0;
    // True when no instance the factory keeps track of still lives, so that the framework
    // may unpublish the component.
    virtual bool checkServiceUnpublish() = 0;

  protected:
    ~ZORIServiceFactoryInterface() = default;
};

}  // namespace ZOR
