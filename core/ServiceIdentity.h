// What tells a service of this component from the services of others: every tie serves under
// a name that starts with the component's prefix ("ZOR.KAM.Quorvel:<Class>"), and hands out
// its implementation object for the raw-implementation UUID (no reference counted, not a
// service interface) once it has one.
#pragma once

#include <ZOR/ZORUUID.h>

#define QUORVEL_SERVICE_NAME_PREFIX "ZOR.KAM.Quorvel:"

namespace ZOR::KAM {

inline constexpr ZORUUID kRawImplementationId{0x1ddf3037966e36f3ULL, 0xa7ffd8e54160cbd8ULL};

}  // namespace ZOR::KAM
