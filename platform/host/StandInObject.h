// A stand-in for a load event: an object of another component's object model, as the host
// makes them for the component's clients to refer to. It stands over a record of its own
// (class "Loads::LoadEvent", made in the container it is given), is attached to that record
// so that the core service finds it again from the record, and offers the object's view
// with only its identity answered (name, type name, GUID, record, interface name) and what
// walks over the model ask of every object (never in the trash bin, its record's working-set
// answer, notifications ignored); every other operation of the object raises, naming itself.
// It ends at its last release.
#pragma once

#include <ZOR/KAM/IKAMObjectInterface.h>
#include <ZOR/PersistenceFW/CAEData/IContainerInterface.h>
#include <ZOR/PersistenceFW/CAEData/IDynamicPersistentObjectInterface.h>
#include <ZOR/ZORWeakReference.h>

namespace ZOR::Host {

class StandInLoadEvent final : public KAM::IKAMObjectInterface,
                               public KAM::IKAMLoadEventInterface,
                               public ZORIWeakReferenceSupportInterface,
                               private ReleasedObject {
  public:
    using Record = ZORSmartPointer<PersistenceFW::CAEData::IDynamicPersistentObjectInterface>;

    // A new load event named name in container, held by the answered reference alone. A
    // record the container refuses raises the framework's user exception with its text.
    static ZORSmartPointer<KAM::IKAMLoadEventInterface> create(
        const ZORUString& name,
        const ZORSmartPointer<PersistenceFW::CAEData::IContainerInterface>& container);

    void addReference() override;
    void releaseReference(void** released) override;
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override;
    std::string getServiceName() override;
    ZORInt64 getInstanceID() override;
    ZORWeakControlBlock* getWeakControlBlock() override;

    ZORUString getName() override;
    // "Loads::LoadEvent"
    ZORUString getTypeName() override;
    ZORUUID getGUID() override;
    // "ZOR.KAM.IKAMLoadEvent"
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
    explicit StandInLoadEvent(const Record& record);
    ~StandInLoadEvent() = default;
    void destroy() override;
    // A value of the record, read through the getter; a failed read raises its text.
    template <class T>
    T read(ZORResult_19_0 (PersistenceFW::CAEData::IPersistentObjectInterface::*get)(T&)) const;
    ZORIServiceInterface* self() {
        return static_cast<KAM::IKAMObjectInterface*>(this);
    }

    const Record m_record;
    const ZORInt64 m_instanceId;
    ZORWeakReferenceTarget m_count;
};

}  // namespace ZOR::Host
