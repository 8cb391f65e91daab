#include "component/Quorvel.h"

#include <ZOR/KAM/ZORIQuorvelServiceAccess.h>

#include "core/Errors.h"

namespace ZOR::KAM {
namespace {

using ManagerCreator =
    ZORIService (ZORIQuorvelServiceAccess::*)(const ZORSmartPointer<IKAMObjectFactoryInterface>&);

#define QUORVEL_MANAGER_CREATOR(X) &ZORIQuorvelServiceAccess::create##X##ManagerTie,
constexpr ManagerCreator kManagerCreators[] = {QUORVEL_PERSISTENT_TYPES(QUORVEL_MANAGER_CREATOR)};
#undef QUORVEL_MANAGER_CREATOR

// The core service's object factory. An empty lookup gives the same error as a service
// without the interface: no manager could work without the factory.
ZORSmartPointer<IKAMObjectFactoryInterface> objectFactoryOf(const ZORIService& core) {
    using Factory = ZORSmartPointer<IKAMObjectFactoryInterface>;
    if (!core) detail::throwCastFailure(1, Factory::getDefaultInterfaceName());
    return Factory(core);
}

}  // namespace

Quorvel::Quorvel(ZORIServiceAccess* owner) : KAMObjectService(owner) {
    auto* const access = dynamic_cast<ZORIQuorvelServiceAccess*>(owner);
    if (!access)
        throwUserError(
            u"Quorvel::Quorvel(): Invalid Input! The owner is no service access of "
            u"this component");
    const ZORSmartPointer<IKAMObjectFactoryInterface> factory =
        objectFactoryOf(access->getService("ZOR.KAM.KAMCore", ""));
    for (const ManagerCreator create : kManagerCreators)
        addManager(ZORSmartPointer<IKAMObjectManagerInterface>((access->*create)(factory)));
}

Quorvel::~Quorvel() = default;

}  // namespace ZOR::KAM
