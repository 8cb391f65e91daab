// The framework's service-access interface: what every service object of a component
// can do towards the framework (look up services, hand itself out, reach its factory).
#pragma once

#include <ZOR/ZORResult.h>
#include <ZOR/ZORSmartPointer.h>

#include <string>

namespace ZOR {

struct ZORIServiceProviderInterface;
struct ZORIServicePublisherInterface;
struct ZORIServiceFactoryInterface;
// The factory context a service object was made in; the kernel's, opaque here.
struct ZORIFactoryAccess;

// Operations 6 to 17 of a service object's access, in slot order. Written once: the
// component's own service-access interface repeats them at the same slots.
#define ZOR_SERVICE_ACCESS_OPERATIONS                                                            \
    virtual ZORIService getService(const std::string& name, ZORResult_19_0& result) = 0;        \
    virtual ZORIService getService(const std::string& name, const std::string& properties,      \
                                   ZORResult_19_0& result) = 0;                                 \
    virtual ZORIService getService(const std::string& name, const std::string& properties) = 0; \
    virtual ZORIService getZORIService() = 0;                                                   \
    virtual ZORSmartPointer<ZORIServiceProviderInterface> getZORIServiceProvider() = 0;         \
    virtual ZORSmartPointer<ZORIServicePublisherInterface> getZORIServicePublisher() = 0;       \
    virtual ZORSmartPointer<ZORIServiceFactoryInterface> getZORIServiceFactory() = 0;           \
    virtual ZORIFactoryAccess* getFactoryAccess() = 0;                                          \
    virtual void* getImplementation() = 0;                                                      \
    virtual void addNewProvider(const ZORSmartPointer<ZORIServiceProviderInterface>& provider) = 0; \
    /* With 0: the current reference count of the service object. */                           \
    virtual ZORInt32 compareReferenceCount(ZORInt32 value) = 0;                                 \
    virtual ZORResult_19_0 trackObject() = 0;

// Operations 6 to 17 after the root's five, then the virtual destructor through which the
// framework deletes a service object.
struct ZORIServiceAccess : ZORIServiceInterface {
    ZOR_SERVICE_ACCESS_OPERATIONS
    virtual ~ZORIServiceAccess() = default;
};

}  // namespace ZOR
