// A host (in-memory model and core service) with one object of the type
// "Process::TestProcess" over a record of its model, reached on the object core directly.
#pragma once

#include "core/KAMDynamicObject.h"
#include "platform/kamcore/KAMCore.h"
#include "support/PfwModel.h"
#include "support/TestTies.h"

namespace ZOR::Bench {

struct CoreObject {
    Test::PfwModel model;
    ZORIService core = Host::KAMCoreService::create({}, model.model);
    ZORSmartPointer<KAM::IKAMObjectManagerInterface> manager =
        Test::TestManagerTie::make(core, u"Process::TestProcess");
    ZORSmartPointer<KAM::IKAMObjectInterface> object = manager->createObject(u"Bench", model.root);
    KAM::KAMDynamicObject& impl = *Test::implementationOf<KAM::KAMDynamicObject>(object);
};

}  // namespace ZOR::Bench
