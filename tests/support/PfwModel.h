// A model of the in-memory persistence framework for tests, with shorthands for the records
// made in it.
#pragma once

#include <ZOR/PersistenceFW/CAEData/CAEData.h>
#include <persistence/PfwHost.h>

namespace ZOR::Test {

struct PfwModel {
    ZORSmartPointer<PersistenceFW::CAEData::IModelInterface> model;
    ZORSmartPointer<PersistenceFW::CAEData::IContainerInterface> root;

    explicit PfwModel(Pfw::ModelSettings settings = {u"Model", u"/models/m1", u"m1.model"})
        : model(Pfw::createModel(settings)), root(model) {}

    // A new record of the class (its type the class with "::" read as "."), in the model's
    // root or in `in`; `container` chooses the extended creation. Empty when it fails.
    ZORSmartPointer<PersistenceFW::CAEData::IDynamicPersistentObjectInterface> record(
        const ZORUString& name, const ZORUString& className = u"Test::Record",
        bool container = false,
        const ZORSmartPointer<PersistenceFW::CAEData::IContainerInterface>& in = {}) const {
        ZORUString type(className);
        type.findAndReplace(u"::", u".");
        const PersistenceFW::CAEData::DPOCreateRecord create{name, type, className};
        const auto& where = in ? in : root;
        ZORSmartPointer<PersistenceFW::CAEData::IDynamicPersistentObjectInterface> made;
        if (container)
            where->createDynamicPersistentObjectEx(create, made);
        else
            where->createDynamicPersistentObject(create, made);
        return made;
    }
};

}  // namespace ZOR::Test
