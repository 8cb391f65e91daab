// The object of the object model over a model: the model's view and its name manager. It
// lives inside the core service and counts its references on the core.
#pragma once

#include <ZOR/KAM/IKAMNameManagerInterface.h>
#include <ZOR/KAM/KAMPlainInterfaces.h>
#include <ZOR/ZORSmartPointer.h>

#include <map>
#include <mutex>

namespace ZOR::Host {

class ModelObject final : public KAM::IKAMModelInterface, public KAM::IKAMNameManagerInterface {
  public:
    // `core` counts the references; `model` is the model's root record.
    ModelObject(ZORIServiceInterface* core, const ZORIService& model);

    void addReference() override;
    void releaseReference(void** released) override;
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override;
    std::string getServiceName() override;
    ZORInt64 getInstanceID() override;

    ZORUString generateName(ZORUInt32 namingKey, const ZORUString& baseName) override;

    ZORIServiceInterface* self() { return static_cast<KAM::IKAMModelInterface*>(this); }

  private:
    bool nameInModel(const ZORUString& name) const;

    ZORIServiceInterface* const m_core;
    const ZORIService& m_model;
    const ZORInt64 m_instanceId;
    std::mutex m_mutex;
    std::map<ZORUString, ZORUInt64> m_drawn;  // by prefix: the last number drawn
};

}  // namespace ZOR::Host
