// A record seen as something that can be attached to another record
// (IPersistentObjectInterface::addAppendage). Every record of the framework offers it.
#pragma once

#include <ZOR/ZORIServiceInterface.h>

namespace ZOR::PersistenceFW::CAEData {

struct IObjectAppendageInterface : ZORIServiceInterface {
  protected:
    ~IObjectAppendageInterface() = default;
};

}  // namespace ZOR::PersistenceFW::CAEData
