// The component's three entry points, the only symbols its library exports. No exception
// leaves them: a host that cannot catch one across its call would end. A failure is answered
// the way each entry point answers: a code, an empty text, an empty table.
#include <ZOR/ZORComponentEntry.h>
#include <ZOR/ZORException.h>

#include <utility>

#include "component/ComponentInfo.h"
#include "component/QuorvelFactory.h"

namespace {

// What ZOR_Comp_Init answers for a failure that carries no code of its own.
constexpr int kInitFailed = 1;

}  // namespace

int ZOR_Comp_Init(const ZOR::ZORSmartPointer<ZOR::ZORIServicePublisherInterface>& publisher) {
    try {
        // The publisher's reference keeps the factory from here on; the component keeps none.
        static_cast<void>(new ZOR::KAM::QuorvelFactory(publisher));
        return 0;
    } catch (const ZOR::ZORException_19& e) {
        // A refused registration, for one: the framework's result code.
        return e.getCode() != 0 ? e.getCode() : kInitFailed;
    } catch (...) {
        return kInitFailed;
    }
}

std::string ZOR_Comp_Info(std::string key) {
    try {
        return ZOR::KAM::getComponentInfo(key);
    } catch (...) {
        return {};
    }
}

void ZOR_Get_ServiceVersionTable(ZOR::ZORSequence<std::string>& table) {
    // The component publishes no service versions. A table that shares its storage with
    // others gets storage of its own, so that they keep their entries; when there is no
    // memory for that, it lets go of the shared storage and is left with none, which reads
    // as empty all the same.
    try {
        table.clear();
    } catch (...) {
        const ZOR::ZORSequence<std::string> shared(std::move(table));
    }
}
