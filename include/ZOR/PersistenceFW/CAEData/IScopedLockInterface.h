// A record's lock (IPersistentObjectInterface::lock), held while a reference to it lives.
#pragma once

#include <ZOR/ZORIServiceInterface.h>

namespace ZOR::PersistenceFW::CAEData {

struct IScopedLockInterface : ZORIServiceInterface {
  protected:
    ~IScopedLockInterface() = default;
};

}  // namespace ZOR::PersistenceFW::CAEData
