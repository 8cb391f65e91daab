// The manager of one persistent type: its names, the core service it works with, and the
// untyped create, wrap and open of its objects.
#pragma once

#include <ZOR/KAM/IKAMExtensionObjectManagerInterface.h>
#include <ZOR/KAM/IKAMObjectFactoryInterface.h>
#include <ZOR/KAM/KAMPlainInterfaces.h>

namespace ZOR::KAM {

struct IKAMObjectManagerInterface : IKAMExtensionObjectManagerInterface {
    // "Process::<X>"
    virtual ZORUString getTypeName() = 0;
    // "ZOR.KAM.IKAM<X>Manager"
    virtual ZORUString getManagerInterfaceName() = 0;
    // "ZOR.KAM.IKAM<X>"
    virtual ZORUString getObjectInterfaceName() = 0;
    virtual ZORSmartPointer<IKAMObjectFactoryInterface> getObjectFactory() = 0;
    virtual ZORSmartPointer<IKAMObjectListFactoryInterface> getObjectListFactory() = 0;
    // The parent, object and container may be any service that is, or stands over, a
    // persistent record of the right kind; anything else raises.
    virtual ZORSmartPointer<IKAMObjectInterface> createObject(const ZORUString& name,
                                                              const ZORIService& parent) = 0;
    virtual ZORSmartPointer<IKAMObjectInterface> wrapObject(const ZORIService& object) = 0;
    virtual ZORSmartPointer<IKAMObjectInterface> openObject(const ZORUString& name,
                                                            const ZORIService& container) = 0;
    // Objects copy the level when they are made; 0 writes no trace lines.
    virtual void setTraceLevel(ZORInt64 level) = 0;
    virtual ZORInt64 getTraceLevel() = 0;
    virtual bool isProxyCacheEnabled() = 0;

  protected:
    ~IKAMObjectManagerInterface() = default;
};

}  // namespace ZOR::KAM
