// Utilities of the object-model core service.
#pragma once

#include <ZOR/ZORIServiceInterface.h>

namespace ZOR::KAM {

struct IKAMUtilityInterface : ZORIServiceInterface {
    // The display text of a record's numeric type ID: the last dotted part of the type's
    // registered name ("Assembly" for "Simulation.Assembly"); the ID in decimal when the
    // type registry does not know it.
    virtual ZORUString getDisplayName(ZORUInt32 typeId) = 0;

  protected:
    ~IKAMUtilityInterface() = default;
};

}  // namespace ZOR::KAM
