// The core service's status view: told of every object created over a new record.
#pragma once

#include <ZOR/ZORIServiceInterface.h>

namespace ZOR::KAM {

struct IKAMStatusInterface : ZORIServiceInterface {
    // Called once per newly created object of a type whose second option is on; true lets
    // the object initialise its new record.
    virtual bool notifyObjectCreated() = 0;

  protected:
    ~IKAMStatusInterface() = default;
};

}  // namespace ZOR::KAM
