// What every process type built on OBXProcess shares: its three attributes, each with its
// set, get, isSet and unset, and the change entries it stamps.
#pragma once

#include <ZOR/KAM/IKAMDynamicObjectInterface.h>
#include <ZOR/KAM/IKAMProcessChangeEntryInterface.h>
#include <ZOR/PersistenceFW/CAEData/IGenericContainerInterface.h>

namespace ZOR::KAM {

struct IKAMOBXProcessInterface : IKAMDynamicObjectInterface {
    virtual void setProgressBarIndex(ZORInt64 value) = 0;
    virtual ZORInt64 getProgressBarIndex() = 0;
    virtual bool isSetProgressBarIndex() = 0;
    virtual void unsetProgressBarIndex() = 0;
    virtual void setRunMe(bool value) = 0;
    virtual bool getRunMe() = 0;
    virtual bool isSetRunMe() = 0;
    virtual void unsetRunMe() = 0;
    virtual void setUnsharedSolutionContainer(
        const ZORSmartPointer<PersistenceFW::CAEData::IGenericContainerInterface>& value) = 0;
    virtual ZORSmartPointer<PersistenceFW::CAEData::IGenericContainerInterface>
    getUnsharedSolutionContainer() = 0;
    virtual bool isSetUnsharedSolutionContainer() = 0;
    virtual void unsetUnsharedSolutionContainer() = 0;
    // A new change entry with the dependency manager's current change number and flag;
    // attached to nothing.
    virtual ZORSmartPointer<IKAMProcessChangeEntryInterface> createChangeEntry(bool flag) = 0;

  protected:
    ~IKAMOBXProcessInterface() = default;
};

}  // namespace ZOR::KAM
