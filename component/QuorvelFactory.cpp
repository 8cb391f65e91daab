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
    // Handed back with no reference counted: the framework counts the first. The value's
    // reference goes back through the release that hands the tie back rather than ending it.
    ZORIService made = newTie<QuorvelTie>(access);
    ZORIServiceInterface* const tie = made.getService();
    made.forgetReference();
    void* handedBack = nullptr;
    tie->releaseReference(&handedBack);
    return tie;
}

std::string QuorvelFactory::getFactoryProperty(const std::string& key) {
    if (key == "MajorVersion") return kComponentMajorVersion;
    if (key == "MinorVersion") return kComponentMinorVersion;
    return {};
}

}  // namespace ZOR::KAM
