// What the tests of the object core's objects and managers share: an in-memory host (model and
// core service) started with the test's switches, a test manager tie of the type
// "Process::TestProcess" over it, the host's calls, and short ways to the objects.
#pragma once

#include <ZOR/ZORException.h>
#include <gtest/gtest.h>

#include <string>

#include "core/KAMDynamicObject.h"
#include "platform/PfwTestSupport.h"
#include "platform/kamcore/KAMCore.h"
#include "support/PfwCallHooks.h"
#include "support/PfwOutputCapture.h"
#include "support/RaisedText.h"
#include "support/TestTies.h"

namespace ZOR::Test {

using KAM::IKAMObjectInterface;
using ObjectRef = ZORSmartPointer<KAM::IKAMObjectInterface>;

class ObjectCoreTest : public ::testing::Test {
  protected:
    HostCallRecorder calls;
    PfwModel pfw;
    ZORIService coreService;
    Host::KAMCoreService* core = nullptr;
    ZORSmartPointer<KAM::IKAMObjectManagerInterface> manager;
    TestManager* managerImpl = nullptr;

    // The default switches, changed by adjust.
    template <class Adjust>
    static Host::CoreSettings with(Adjust&& adjust) {
        Host::CoreSettings settings;
        adjust(settings);
        return settings;
    }

    // A new model with the core service over it, and a manager of typeName.
    void start(const Host::CoreSettings& settings = {},
               const ZORUString& typeName = u"Process::TestProcess", ZORUInt32 namingKey = 0,
               const Pfw::ModelSettings& model = {u"Model", u"/models/m1", u"m1.model"}) {
        pfw = PfwModel(model);
        coreService = Host::KAMCoreService::create(settings, pfw.model);
        core = Host::KAMCoreService::from(coreService);
        manager = TestManagerTie::make(coreService, typeName, namingKey);
        managerImpl = implementationOf<TestManager>(manager);
    }

    ObjectRef create(const ZORUString& name) { return manager->createObject(name, pfw.root); }
    static KAM::KAMDynamicObject& impl(const ObjectRef& object) {
        return *implementationOf<KAM::KAMDynamicObject>(object);
    }
    static KAM::DynamicRecord recordOf(const ObjectRef& object) {
        return KAM::DynamicRecord(object->getPFWObject());
    }
    static ZORInt64 idOf(const ZORIService& service) {
        return service.getService()->getInstanceID();
    }
};

}  // namespace ZOR::Test
