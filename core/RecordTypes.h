// The references to persistent records that the object core holds and hands on.
#pragma once

#include <ZOR/PersistenceFW/CAEData/IContainerInterface.h>
#include <ZOR/PersistenceFW/CAEData/IDynamicPersistentObjectInterface.h>
#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>
#include <ZOR/ZORSmartPointer.h>

namespace ZOR::KAM {

using PersistentRecord = ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface>;
using DynamicRecord = ZORSmartPointer<PersistenceFW::CAEData::IDynamicPersistentObjectInterface>;
using Container = ZORSmartPointer<PersistenceFW::CAEData::IContainerInterface>;

// Whether the record holds records of its own; a failed inquiry counts as not.
inline bool isContainerRecord(const PersistentRecord& record) {
    bool container = false;
    return record->isContainer(container).isOk() && container;
}

}  // namespace ZOR::KAM
