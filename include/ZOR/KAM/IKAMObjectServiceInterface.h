// A component's object service: the registry that maps each persistent type's name to the
// manager of that type.
#pragma once

#include <ZOR/KAM/IKAMObjectFactoryInterface.h>
#include <ZOR/KAM/IKAMObjectManagerInterface.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORSmartPointer.h>

namespace ZOR::KAM {

struct IKAMObjectServiceInterface : ZORIServiceInterface {
    // Kept for clients; the service itself never reads it.
    virtual void setObjectFactory(const ZORSmartPointer<IKAMObjectFactoryInterface>& factory) = 0;
    // The registered type names, in ascending code-unit order.
    virtual ZORSequence<ZORUString> getManagerNames() = 0;
    // The manager registered under exactly this type name, or an empty reference.
    virtual ZORSmartPointer<IKAMObjectManagerInterface> getManager(const ZORUString& typeName) = 0;
    // A number the service only stores and hands back.
    virtual void setServiceValue(ZORInt64 value) = 0;
    virtual ZORInt64 getServiceValue() = 0;

  protected:
    ~IKAMObjectServiceInterface() = default;
};

}  // namespace ZOR::KAM
