// The tie of the component's object service, the service its factory hands out.
#pragma once

#include "component/ObjectServiceTie.h"
#include "component/Quorvel.h"

namespace ZOR::KAM {

QUORVEL_SERVICE_NAME(Quorvel)
using QuorvelTie = ObjectServiceTie<Quorvel>;

}  // namespace ZOR::KAM
