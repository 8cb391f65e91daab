// Interfaces of the object model that the component only narrows to, holds and hands on:
// they carry no operations beyond the root's. The model's object, instances, the object-list
// factory, the element types of the typed object lists and the targets of typed references.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORIServiceInterface.h>

// clang-format off
#define ZOR_KAM_PLAIN_INTERFACES(X)      \
    X(IKAMModelInterface)                \
    X(IKAMInstanceInterface)             \
    X(IKAMObjectListFactoryInterface)    \
    X(IKAMBoundaryEventInterface)        \
    X(IKAMCommunicatorInterface)         \
    X(IKAMLoadEventInterface)            \
    X(IKAMGlueRepInterface)              \
    X(IKAMFEPartRepInterface)            \
    X(IKAMCompRepRepositoryInterface)    \
    X(IKAMComputationalPartRepInterface) \
    X(IKAMScenarioInterface)             \
    X(IKAMValidationContainerInterface)
// clang-format on

namespace ZOR::KAM {

#define ZOR_KAM_PLAIN_INTERFACE(NAME)    \
    struct NAME : ZORIServiceInterface { \
      protected:                         \
        ~NAME() = default;               \
    };
ZOR_KAM_PLAIN_INTERFACES(ZOR_KAM_PLAIN_INTERFACE)
#undef ZOR_KAM_PLAIN_INTERFACE

}  // namespace ZOR::KAM
