// An instance: a record that shows another record of the model. Only records that the host
// made instances offer this view.
#pragma once

#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>

namespace ZOR::PersistenceFW::CAEData {

struct IInstanceInterface : ZORIServiceInterface {
    // The record shown; empty once it has ended.
    virtual ZORResult_19_0 getInstancedObject(
        ZORSmartPointer<IPersistentObjectInterface>& object) = 0;

  protected:
    ~IInstanceInterface() = default;
};

}  // namespace ZOR::PersistenceFW::CAEData
