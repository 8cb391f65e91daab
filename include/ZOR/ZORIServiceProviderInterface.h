// The framework's provider of services, which answers lookups by name. The kernel's factory
// base hands each instance it makes a context whose lookups go to the provider the host
// named; the component itself only hands references to it on.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORIServiceInterface.h>
#include <ZOR/ZORResult.h>
#include <ZOR/ZORSmartPointer.h>

#include <string>

namespace ZOR {

struct ZORIServiceProviderInterface : ZORIServiceInterface {
    // The service published under name, with one reference counted for the caller; an empty
    // value and a failed result when there is none. This form carries no property text.
    virtual ZORIService getService(const std::string& name, ZORResult_19_0& result) = 0;
    // The same, with the property text the caller formed.
    virtual ZORIService getService(const std::string& name, const std::string& properties,
                                   ZORResult_19_0& result) = 0;

  protected:
    ~ZORIServiceProviderInterface() = default;
};

}  // namespace ZOR
