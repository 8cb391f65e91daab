// The least an object of another component's object model offers: the persistent record
// it stands over. Used where such objects are stored as references to their records.
#pragma once

#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>
#include <ZOR/ZORSmartPointer.h>

namespace ZOR::KAM {

struct IKAMCoreObjectInterface : ZORIServiceInterface {
    virtual ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface> getPFWObject() = 0;

  protected:
    ~IKAMCoreObjectInterface() = default;
};

}  // namespace ZOR::KAM
