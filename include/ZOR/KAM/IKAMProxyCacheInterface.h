// The core service's cache of live objects by the GUID of their records. It holds every
// object weakly: an entry neither keeps its object alive nor hands it out once it has ended.
#pragma once

#include <ZOR/ZORSmartPointer.h>

namespace ZOR::KAM {

struct IKAMProxyCacheInterface : ZORIServiceInterface {
    // Enters `object` under its record's GUID, replacing the entry of that GUID. The GUID is
    // read from the object itself (its persistent record); an object whose GUID cannot be
    // read raises, and an empty value raises.
    virtual void addProxy(const ZORIService& object) = 0;
    // The live object entered for `guid`; empty when none was entered or it has ended.
    virtual ZORIService findProxy(const ZORUUID& guid) = 0;
    // The outcome of the caller's latest lookup of a live object: 0 none found, 1 found
    // attached to its record, 2 found in this cache. The cache counts them.
    virtual void setState(ZORInt32 state) = 0;

  protected:
    ~IKAMProxyCacheInterface() = default;
};

}  // namespace ZOR::KAM
