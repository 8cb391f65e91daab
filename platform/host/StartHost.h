// Starting an in-memory host, for the tests and the example: a new model and the
// object-model core service "ZOR.KAM.KAMCore" over it, with the switches the caller chose.
#pragma once

#include <ZOR/PersistenceFW/CAEData/IModelInterface.h>

#include "kamcore/KAMCore.h"
#include "persistence/PfwHost.h"

namespace ZOR::Host {

struct HostSettings {
    CoreSettings core;
    Pfw::ModelSettings model{u"Model", {}, {}};
};

struct StartedHost {
    // The model's root record (a container, viewed as the model).
    ZORSmartPointer<PersistenceFW::CAEData::IModelInterface> model;
    // The core service, to be looked up by its name "ZOR.KAM.KAMCore".
    ZORIService core;
    // The host's side of the core service; lives as long as `core` is held.
    KAMCoreService* coreService = nullptr;
};

StartedHost startHost(const HostSettings& settings = {});

}  // namespace ZOR::Host
