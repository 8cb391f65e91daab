// The base of the extension objects that registered factories make for a process object.
// It adds nothing to the root; asking an object for this interface itself is refused by
// the aggregation, since every extension would answer it.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORIServiceInterface.h>

namespace ZOR::KAM {

struct IKAMExtensionInterface : ZORIServiceInterface {
  protected:
    ~IKAMExtensionInterface() = default;
};

}  // namespace ZOR::KAM
