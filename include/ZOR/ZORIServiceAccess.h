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

// Operations 6 to 17 of a service object's access, in slot order, as rows
// X(result, name, parameters, arguments). Written once: the component's own service-access
// interface repeats them at the same slots, and whatever implements them expands the rows.
// compareReferenceCount answers, with 0, the current reference count of the service object.
#define ZOR_SERVICE_ACCESS_TABLE(X)                                                               \
    X(ZORIService, getService, (const std::string& name, ZORResult_19_0& result), (name, result)) \
    X(ZORIService, getService,                                                                    \
      (const std::string& name, const std::string& properties, ZORResult_19_0& result),           \
      (name, properties, result))                                                                 \
    X(ZORIService, getService, (const std::string& name, const std::string& properties),          \
      (name, properties))                                                                         \
    X(ZORIService, getZORIService, (), ())                                                        \
    X(ZORSmartPointer<ZORIServiceProviderInterface>, getZORIServiceProvider, (), ())              \
    X(ZORSmartPointer<ZORIServicePublisherInterface>, getZORIServicePublisher, (), ())            \
    X(ZORSmartPointer<ZORIServiceFactoryInterface>, getZORIServiceFactory, (), ())                \
    X(ZORIFactoryAccess*, getFactoryAccess, (), ())                                               \
    X(void*, getImplementation, (), ())                                                           \
    X(void, addNewProvider, (const ZORSmartPointer<ZORIServiceProviderInterface>& provider),      \
      (provider))                                                                                 \
    X(ZORInt32, compareReferenceCount, (ZORInt32 value), (value))                                 \
    X(ZORResult_19_0, trackObject, (), ())

#define ZOR_SERVICE_ACCESS_PURE(R, name, params, args) virtual R name params = 0;
#define ZOR_SERVICE_ACCESS_OVERRIDE(R, name, params, args) R name params override;
#define ZOR_SERVICE_ACCESS_OPERATIONS ZOR_SERVICE_ACCESS_TABLE(ZOR_SERVICE_ACCESS_PURE)

// Operations 6 to 17 after the root's five, then the virtual destructor through which the
// framework deletes a service object.
struct ZORIServiceAccess : ZORIServiceInterface {
    ZOR_SERVICE_ACCESS_OPERATIONS
    virtual ~ZORIServiceAccess() = default;
};

}  // namespace ZOR
