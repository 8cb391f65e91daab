// The object of the object model over a model: the model's view, its name manager, and the
// object view of the model's root record as the host's stand-in objects offer it (name, type
// name "Simulation::Model", GUID and record answered, never in the trash bin, the record's
// working-set answer, notifications ignored; every other operation raises, naming itself),
// so that walks up to the top of the model meet an object there. It lives inside the core
// service and counts its references on the core.
#pragma once

#include <ZOR/KAM/IKAMNameManagerInterface.h>
#include <ZOR/KAM/IKAMObjectInterface.h>
#include <ZOR/KAM/KAMPlainInterfaces.h>
#include <ZOR/ZORSmartPointer.h>

#include <map>
#include <mutex>

namespace ZOR::Host {

class ModelObject final : public KAM::IKAMModelInterface,
                          public KAM::IKAMNameManagerInterface,
                          public KAM::IKAMObjectInterface {
  public:
    using PersistentRecord = ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface>;

    // `core` counts the references; `model` is the model's root record.
    ModelObject(ZORIServiceInterface* core, const ZORIService& model);

    void addReference() override;
    void releaseReference(void** released) override;
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override;
    std::string getServiceName() override;
    ZORInt64 getInstanceID() override;

    ZORUString generateName(ZORUInt32 namingKey, const ZORUString& baseName) override;

    ZORUString getName() override;
    ZORUString getTypeName() override { return u"Simulation::Model"; }
    ZORUUID getGUID() override;
    PersistentRecord getPFWObject() override;
    PersistentRecord getPersistentObject() override { return getPFWObject(); }
    bool isInTrashBin() override { return false; }
    bool isWorkingSetObject() override;
    void receiveNotification(const PersistentRecord& /*source*/, ZORUInt64 /*value*/,
                             bool /*flag*/) override {}

    ZORUString getInterfaceName() override;
#define QUORVEL_HOST_UNOFFERED(R, name, params) R name params override;
#include "host/StandInUnoffered.def"
#undef QUORVEL_HOST_UNOFFERED

    ZORIServiceInterface* self() {
        return static_cast<KAM::IKAMModelInterface*>(this);
    }

  private:
    bool nameInModel(const ZORUString& name) const;

    ZORIServiceInterface* const m_core;
    const ZORIService& m_model;
    const ZORInt64 m_instanceId;
    std::mutex m_mutex;
    std::map<ZORUString, ZORUInt64> m_drawn;  // by prefix: the last number drawn
};

}  // namespace ZOR::Host
