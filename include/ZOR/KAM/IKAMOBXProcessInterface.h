// What every process type built on OBXProcess shares: its three attributes, each with its
// set, get, isSet and unset, and the change entries it stamps.
#pragma once

#include <ZOR/KAM/IKAMDynamicObjectInterface.h>
#include <ZOR/KAM/IKAMProcessChangeEntryInterface.h>
#include <ZOR/KAM/KAMAttributeKinds.h>
#include <ZOR/PersistenceFW/CAEData/IGenericContainerInterface.h>

namespace ZOR::KAM {

struct IKAMOBXProcessInterface : IKAMDynamicObjectInterface {
#define KAM_ATTR(Stem, Key, K, Flag, Ops) KAM_ATTRIBUTE_OPERATIONS(virtual, = 0, Stem, K, Ops)
#include <ZOR/KAM/OBXProcess.def>
#undef KAM_ATTR
    // A new change entry with the dependency manager's current change number and flag;
    // attached to nothing.
    virtual ZORSmartPointer<IKAMProcessChangeEntryInterface> createChangeEntry(bool flag) = 0;

  protected:
    ~IKAMOBXProcessInterface() = default;
};

}  // namespace ZOR::KAM
