// The framework's publisher, with which a component's factory registers (the kernel's
// factory base does so when it is made). The component only hands references to it on.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORIServiceFactoryInterface.h>
#include <ZOR/ZORIServiceInterface.h>
#include <ZOR/ZORResult.h>

#include <string>

namespace ZOR {

struct ZORIServicePublisherInterface : ZORIServiceInterface {
    // Publishes factory as the maker of the component `name` with its versions, the
    // factory's flag and its registration record, all kept as handed over (the record is
    // opaque). On success the publisher holds a reference to the factory; on failure none.
    virtual ZORResult_19_0 registerFactory(
        const std::string& name, bool flag, const std::string& majorVersion,
        const std::string& minorVersion, const std::string& record,
        const ZORSmartPointer<ZORIServiceFactoryInterface>& factory) = 0;

  protected:
    ~ZORIServicePublisherInterface() = default;
};

}  // namespace ZOR
