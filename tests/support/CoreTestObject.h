// A stand-in for a live object of the object model over a persistent record: it offers the
// least view of such an object (its record) and weak references, and ends at its last
// release. Records and the proxy cache can hold it as they hold the component's objects.
#pragma once

#include <ZOR/KAM/IKAMCoreObjectInterface.h>
#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>

#include "support/CoreWeakService.h"

namespace ZOR::Test {

class CoreTestObject final : public WeakTestService, public KAM::IKAMCoreObjectInterface {
  public:
    using Record = ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface>;

    static ZORIService make(const Record& record, std::atomic<int>* ended = nullptr) {
        return ZORIService(
            static_cast<KAM::IKAMCoreObjectInterface*>(new CoreTestObject(record, ended)));
    }

    void addReference() override { WeakTestService::addReference(); }
    void releaseReference(void** released) override { WeakTestService::releaseReference(released); }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        if (iid != InterfaceIdentity<KAM::IKAMCoreObjectInterface>::uuid)
            return WeakTestService::getInterface(iid, out);
        *out = static_cast<KAM::IKAMCoreObjectInterface*>(this);
        return 0;
    }
    std::string getServiceName() override { return "ZOR.Test:CoreTestObject"; }
    ZORInt64 getInstanceID() override { return WeakTestService::getInstanceID(); }
    Record getPFWObject() override { return m_record; }

  private:
    CoreTestObject(const Record& record, std::atomic<int>* ended)
        : WeakTestService(ended), m_record(record) {}

    Record m_record;
};

}  // namespace ZOR::Test
