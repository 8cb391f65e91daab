#include "component/QuorvelFactory.h"

#include "component/ComponentInfo.h"
#include "component/QuorvelTie.h"

namespace ZOR::KAM {

QUORVEL_SERVICE_NAME(QuorvelFactory)

QuorvelFactory::QuorvelFactory(const ZORSmartPointer<ZORIServicePublisherInterface>& publisher)
    : ZORFactory_19_0(publisher, kComponentName, true, kComponentMajorVersion,
                      kComponentMinorVersion, componentRegistrationRecord()) {}

std::string QuorvelFactory::getServiceName() {
    return std::string(ServiceName<QuorvelFactory>::value);
}

ZORIServiceInterface* QuorvelFactory::createServiceObject(ZORIFactoryAccess* access) {
    // Handed back with no reference counted: the framework counts the first.
    return static_cast<ZORIQuorvelServiceAccess*>(new QuorvelTie(access));
}

std::string QuorvelFactory::getFactoryProperty(const std::string& key) {
    if (key == "MajorVersion") return kComponentMajorVersion;
    if (key == "MinorVersion") return kComponentMinorVersion;
    return {};
}

}  // namespace ZOR::KAM
