// A generic container: a named container inside another one, made with
// createGenericContainer and seen as IContainerInterface for its contents.
#pragma once

#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>

namespace ZOR::PersistenceFW::CAEData {

struct IGenericContainerInterface : ZORIServiceInterface {
    // Completes a new generic container for the record it serves (a record of the same
    // model); `flag` is kept. Once only: a second call is refused.
    virtual ZORResult_19_0 create(const ZORSmartPointer<IPersistentObjectInterface>& owner,
                                  bool flag) = 0;

  protected:
    ~IGenericContainerInterface() = default;
};

}  // namespace ZOR::PersistenceFW::CAEData
