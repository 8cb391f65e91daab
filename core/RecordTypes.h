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

}  // namespace ZOR::KAM
