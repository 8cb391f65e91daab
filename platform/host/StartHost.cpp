/*
 * Builds the model before the core service, because the service takes the model when it is
 * created.
 */
#include "StartHost.h"

namespace ZOR::Host {

StartedHost startHost(const HostSettings& settings) {
    StartedHost host;
    host.model = Pfw::createModel(settings.model);
    host.core = KAMCoreService::create(settings.core, host.model);
    host.coreService = KAMCoreService::from(host.core);
    return host;
}

}  // namespace ZOR::Host
