// A change entry: a mark that carries the dependency manager's change number at the moment
// it was made. Objects keep lists of them and drop the entries of a range of numbers.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORIServiceInterface.h>
#include <ZOR/ZORTypes.h>

namespace ZOR::KAM {

struct IKAMChangeEntryInterface : ZORIServiceInterface {
    // The change number given at creation; range tests compare it as an unsigned number.
    virtual ZORInt64 getChangeNumber() = 0;

  protected:
    ~IKAMChangeEntryInterface() = default;
};

}  // namespace ZOR::KAM
