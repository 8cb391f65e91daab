// A receiver of an object's persistent record, outside this component. The component knows
// it by this one operation only and never calls it itself; objects hand their record to it
// on request.
#pragma once

#include <ZOR/KAM/IKAMObjectInterface.h>
#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>
#include <ZOR/ZORResult.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORSmartPointer.h>

namespace ZOR::KAM {

struct IRecordTargetInterface : ZORIServiceInterface {
    // result receives the target's answer. objects is a list of object references beside
    // the record; objects hand over an empty one.
    virtual void acceptRecord(
        ZORResult_19_0& result,
        const ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface>& record,
        const ZORSequence<ZORSmartPointer<IKAMObjectInterface>>& objects, ZORInt64 value) = 0;

  protected:
    ~IRecordTargetInterface() = default;
};

}  // namespace ZOR::KAM
