// The component's three entry points, the only symbols its library exports.
#include <ZOR/ZORComponentEntry.h>

#include "component/ComponentInfo.h"
#include "component/QuorvelFactory.h"

int ZOR_Comp_Init(const ZOR::ZORSmartPointer<ZOR::ZORIServicePublisherInterface>& publisher) {
    // The publisher's reference keeps the factory from here on; the component keeps none.
    static_cast<void>(new ZOR::KAM::QuorvelFactory(publisher));
    return 0;
}

std::string ZOR_Comp_Info(std::string key) {
    return ZOR::KAM::getComponentInfo(key);
}

void ZOR_Get_ServiceVersionTable(ZOR::ZORSequence<std::string>& table) {
    // The component publishes no service versions. A table that shares its storage with
    // others gets storage of its own, so that they keep their entries.
    table.clear();
}
