// The component's factory: it registers the component with the framework's publisher and,
// for each instance the framework asks of it, makes a new object service (QuorvelTie with
// its own sixteen managers) in the context the framework made for that instance.
#pragma once

#include <ZOR/ZORFactory_19_0.h>

namespace ZOR::KAM {

class QuorvelFactory final : public ZORFactory_19_0 {
  public:
    // Registers under the component's name and versions with its registration record.
    explicit QuorvelFactory(const ZORSmartPointer<ZORIServicePublisherInterface>& publisher);
    ~QuorvelFactory() override = default;

    // "ZOR.KAM.Quorvel:QuorvelFactory"
    std::string getServiceName() override;
    // A new QuorvelTie, which starts the object service; what the start raises passes on,
    // and the half-made tie is gone.
    ZORIServiceInterface* createServiceObject(ZORIFactoryAccess* access) override;
    // "MajorVersion" and "MinorVersion"; the empty text for any other key.
    std::string getFactoryProperty(const std::string& key) override;
};

}  // namespace ZOR::KAM
