/*
 * Keeps a component's managers in a map keyed by type name: addManager fills it, getManager and
 * getManagerNames read it, and cleanup empties it. The object factory and the service value are
 * merely stored alongside.
 */
#include "core/KAMObjectService.h"

#include "binding/ExceptionRegistration.h"
#include "core/Errors.h"

namespace ZOR::KAM {

KAMObjectService::KAMObjectService(ZORIServiceAccess* owner) : m_owner(owner) {}

KAMObjectService::~KAMObjectService() = default;

void KAMObjectService::setObjectFactory(
    const ZORSmartPointer<IKAMObjectFactoryInterface>& factory) {
    m_objectFactory = factory;
}

ZORSequence<ZORUString> KAMObjectService::getManagerNames() {
    ZORSequence<ZORUString> names;
    for (const auto& entry : m_managers) names.append(entry.first);
    return names;
}

ZORSmartPointer<IKAMObjectManagerInterface> KAMObjectService::getManager(
    const ZORUString& typeName) {
    // Uses find, not the map's index operator, so asking for an unknown name does not add an empty
    // entry.
    const auto found = m_managers.find(typeName);
    return found == m_managers.end() ? ZORSmartPointer<IKAMObjectManagerInterface>()
                                     : found->second;
}

void KAMObjectService::setServiceValue(ZORInt64 value) {
    m_serviceValue = value;
}

ZORInt64 KAMObjectService::getServiceValue() {
    return m_serviceValue;
}

ZORResult_19_0 KAMObjectService::cleanup() {
    m_managers.clear();
    return {};
}

void KAMObjectService::addManager(const ZORSmartPointer<IKAMObjectManagerInterface>& manager) {
    if (!manager)
        throwUserError(
            u"KAMObjectService::addManager(): Invalid Input! The reference to the manager is null");
    // The name is asked for once, now, and becomes the key under which getManager finds the
    // manager.
    m_managers.insert_or_assign(manager->getTypeName(), manager);
}

}  // namespace ZOR::KAM
