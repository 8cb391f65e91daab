// The host's registry of persistent types: numeric type IDs by type name.
#pragma once

#include <ZOR/ZORIServiceInterface.h>

namespace ZOR::Services::TypeRegistry {

struct ITypeRegistryInterface : ZORIServiceInterface {
    // The ID of the type with this dotted name ("Simulation.VirtualConnector"); a name seen
    // for the first time is registered and keeps its ID for the life of the host. Never 0.
    virtual ZORUInt32 getTypeID(const ZORUString& typeName) = 0;

  protected:
    ~ITypeRegistryInterface() = default;
};

}  // namespace ZOR::Services::TypeRegistry
