// The component's object service: the registry of the sixteen process managers, filled when
// the service is made. Its making is the start of the component: one lookup of the
// object-model core service, whose object factory every manager is made over, then the
// manager ties in the order of the typed creators, each registered under its type name.
#pragma once

#include "core/KAMObjectService.h"

namespace ZOR::KAM {

class Quorvel final : public KAMObjectService {
  public:
    // owner: the object service's tie, which is also the component's service access. A core
    // service that is not found or offers no object factory raises the checked cast's
    // error, as does a manager tie that offers no manager; whatever raises ends the start,
    // and the managers registered before it are let go with the half-made service.
    explicit Quorvel(ZORIServiceAccess* owner);
    ~Quorvel() override;
};

}  // namespace ZOR::KAM
