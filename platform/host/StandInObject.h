// Stand-ins for the objects of another component's object model, as the host makes them for
// the component's clients to refer to: one kind per element interface I (StandIns.def). A
// stand-in stands over a record of its own (made in the container it is given), is attached
// to that record so that the core service finds it again from the record, and offers the
// object's view and I's with only its identity answered (name, type name, GUID, record,
// interface name) and what walks over the model ask of every object (never in the trash bin,
// its record's working-set answer, notifications ignored); every other operation of the
// object raises, naming itself. It ends at its last release.
#pragma once

#include <ZOR/KAM/IKAMObjectInterface.h>
#include <ZOR/KAM/KAMPlainInterfaces.h>
#include <ZOR/PersistenceFW/CAEData/IContainerInterface.h>
#include <ZOR/PersistenceFW/CAEData/IDynamicPersistentObjectInterface.h>
#include <ZOR/ZORWeakReference.h>

#include <string>

#include "HostService.h"

namespace ZOR::Host {

template <class I>
class StandIn final : public HostService<KAM::IKAMObjectInterface, I> {
  public:
    using Record = ZORSmartPointer<PersistenceFW::CAEData::IDynamicPersistentObjectInterface>;

    // A new stand-in named name in container, held by the answered reference alone. A
    // record the container refuses raises the framework's user exception with its text.
    static ZORSmartPointer<I> create(
        const ZORUString& name,
        const ZORSmartPointer<PersistenceFW::CAEData::IContainerInterface>& container);

    // The dependencies view too, which the object view carries.
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override;
    // "ZOR.Host:<name>"
    std::string getServiceName() override;

    ZORUString getName() override;
    // "<namespace>::<name>"
    ZORUString getTypeName() override;
    ZORUUID getGUID() override;
    // I's published name
    ZORUString getInterfaceName() override;
    ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface> getPFWObject() override;
    ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface> getPersistentObject()
        override;
    bool isInTrashBin() override { return false; }
    bool isWorkingSetObject() override;
    void receiveNotification(
        const ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface>& /*source*/,
        ZORUInt64 /*value*/, bool /*flag*/) override {}

#define QUORVEL_HOST_UNOFFERED(R, name, params) R name params override;
#include "StandInUnoffered.def"
#undef QUORVEL_HOST_UNOFFERED

  private:
    explicit StandIn(const Record& record);
    ~StandIn() override = default;
    // A value of the record, read through the getter; a failed read raises its text.
    template <class T>
    T read(ZORResult_19_0 (PersistenceFW::CAEData::IPersistentObjectInterface::*get)(T&)) const;

    const Record m_record;
};

#define QUORVEL_HOST_STAND_IN(I, NS, NAME) extern template class StandIn<KAM::I>;
#include "StandIns.def"
#undef QUORVEL_HOST_STAND_IN

// The stand-in most tests hand in.
using StandInLoadEvent = StandIn<KAM::IKAMLoadEventInterface>;

}  // namespace ZOR::Host
