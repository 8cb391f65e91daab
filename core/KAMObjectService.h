// The object service of a component: the registry that maps each persistent type's name
// ("Process::<X>") to the manager of that type.
#pragma once

#include <ZOR/KAM/IKAMObjectFactoryInterface.h>
#include <ZOR/KAM/IKAMObjectManagerInterface.h>
#include <ZOR/ZORIServiceAccess.h>
#include <ZOR/ZORResult.h>
#include <ZOR/ZORSequence.h>

#include <map>

namespace ZOR::KAM {

class KAMObjectService {
  public:
    explicit KAMObjectService(ZORIServiceAccess* owner);
    KAMObjectService(const KAMObjectService&) = delete;
    KAMObjectService& operator=(const KAMObjectService&) = delete;

    virtual ~KAMObjectService();
    // Kept for clients; the service itself never reads it.
    virtual void setObjectFactory(const ZORSmartPointer<IKAMObjectFactoryInterface>& factory);
    // The registered type names in ascending code-unit order.
    virtual ZORSequence<ZORUString> getManagerNames();
    // The manager registered under exactly this name; an empty reference when there is none.
    virtual ZORSmartPointer<IKAMObjectManagerInterface> getManager(const ZORUString& typeName);
    virtual void setServiceValue(ZORInt64 value);
    virtual ZORInt64 getServiceValue();
    // Empties the registry; the object factory and the service value stay.
    virtual ZORResult_19_0 cleanup();

    // Registers manager under its type name, replacing a manager of the same name.
    void addManager(const ZORSmartPointer<IKAMObjectManagerInterface>& manager);

  protected:
    ZORIServiceAccess* const m_owner;  // not counted: the tie owns this service
    ZORInt64 m_serviceValue = 0;
    ZORSmartPointer<IKAMObjectFactoryInterface> m_objectFactory;
    std::map<ZORUString, ZORSmartPointer<IKAMObjectManagerInterface>> m_managers;
};

}  // namespace ZOR::KAM
