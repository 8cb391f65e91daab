// What a client registers with a manager to extend that manager's objects with interfaces
// their types do not implement.
#pragma once

#include <ZOR/KAM/IKAMExtensionInterface.h>
#include <ZOR/ZORSmartPointer.h>
#include <ZOR/ZORUUID.h>

namespace ZOR::KAM {

struct IKAMExtensionFactoryInterface : ZORIServiceInterface {
    // Makes the extension object for the interface iid into extension. Failures are raised
    // (a ZORResult_19_0, a framework exception or any other exception), never answered.
    virtual void createExtension(const ZORUUID& iid,
                                 ZORSmartPointer<IKAMExtensionInterface>& extension) = 0;

  protected:
    ~IKAMExtensionFactoryInterface() = default;
};

}  // namespace ZOR::KAM
