/*
 * Presents the model as an object: values are read from its root record on each call, and a failed
 * read is raised. References are counted on the core, so this object has no lifetime of its own.
 * Name generation combines a counter kept per prefix with a walk over the records below the root,
 * so a drawn name repeats neither an earlier draw nor a name the walk can read.
 */
#include "ModelObject.h"

#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>

#include <vector>

#include "HostHooks.h"
#include "Raise.h"
#include "ViewList.h"

namespace ZOR::Host {

using PersistenceFW::CAEData::IPersistentObjectInterface;
using PersistenceFW::CAEData::PersistentObjectSequence;

ModelObject::ModelObject(ZORIServiceInterface* core, const ZORIService& model)
    : m_core(core), m_model(model), m_instanceId(newInstanceId()) {}

void ModelObject::addReference() {
    m_core->addReference();
}
void ModelObject::releaseReference(void** released) {
    m_core->releaseReference(released);
}

ZORInt32 ModelObject::getInterface(const ZORUUID& iid, void** out) {
    using Views = ViewList<KAM::IKAMModelInterface, KAM::IKAMNameManagerInterface,
                           KAM::IKAMObjectInterface, KAM::IKAMDependenciesInterface>;
    return Views::find(this, iid, out) ? 0 : 1;
}

std::string ModelObject::getServiceName() {
    return "ZOR.KAM.KAMCore:Model";
}
ZORInt64 ModelObject::getInstanceID() {
    return m_instanceId;
}

// An empty base name falls back to the naming key: key 7 gives the prefix "Object7" and first
// tries "Object7_1". If a record already has that name, "Object7_2" is tried next. Numbers only go
// up, so a name that was drawn but not used is not offered again.
ZORUString ModelObject::generateName(ZORUInt32 namingKey, const ZORUString& baseName) {
    raiseIfFailed(reportCall("generateName", m_instanceId));
    ZORUString prefix = baseName;
    if (prefix.isEmpty())
        prefix = ZORUString(u"Object") + ZORUString::fromUTF8(std::to_string(namingKey));
    // Held across the walk as well, so two callers cannot draw the same number for one prefix.
    std::lock_guard lock(m_mutex);
    ZORUInt64& last = m_drawn[prefix];
    for (;;) {
        ZORUString name = prefix + u"_" + ZORUString::fromUTF8(std::to_string(++last));
        if (!nameInModel(name)) return name;
    }
}

// The object view ------------------------------------------------------------------------

namespace {

// Being noreturn lets the operations that answer a value end in this call without a return
// statement.
[[noreturn]] void unoffered(const char* operation) {
    raise(std::string("ModelObject::") + operation +
          " - the model's object does not offer this operation");
}

}  // namespace

ModelObject::PersistentRecord ModelObject::getPFWObject() {
    return PersistentRecord(m_model);
}

ZORUString ModelObject::getName() {
    return readOrRaise(getPFWObject(), &IPersistentObjectInterface::getName);
}

ZORUUID ModelObject::getGUID() {
    return readOrRaise(getPFWObject(), &IPersistentObjectInterface::getGUID);
}

bool ModelObject::isWorkingSetObject() {
    return readOrRaise(getPFWObject(), &IPersistentObjectInterface::isWorkingSetObject);
}

ZORUString ModelObject::getInterfaceName() {
    unoffered("getInterfaceName");
}

// The header expands the same list into declarations, so an entry added there gets both its
// declaration and its raising body.
#define QUORVEL_HOST_UNOFFERED(R, name, params) \
    R ModelObject::name params {                \
        unoffered(#name);                       \
    }
#include "host/StandInUnoffered.def"
#undef QUORVEL_HOST_UNOFFERED

// A walk over the whole model: generated names must not meet a name given by hand in any
// container, and the name manager is told of no container.
bool ModelObject::nameInModel(const ZORUString& name) const {
    ZORSmartPointer<IPersistentObjectInterface> root;
    // A model that does not offer the record interface leaves the list empty, and every name then
    // counts as free.
    root.narrow(m_model.getService(), false);
    std::vector<ZORSmartPointer<IPersistentObjectInterface>> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        ZORSmartPointer<IPersistentObjectInterface> record = std::move(pending.back());
        pending.pop_back();
        ZORUString recordName;
        // A record whose name cannot be read counts as no match, but its children are still
        // searched.
        if (record->getName(recordName).isOk() && recordName == name) return true;
        PersistentObjectSequence children;
        ZORSequence<ZORUInt64> linkValues;
        // Unreadable children end the search of this branch only.
        if (!record->getChildren(children, linkValues).isOk()) continue;
        for (const auto& child : children)
            if (child) pending.push_back(child);
    }
    return false;
}

}  // namespace ZOR::Host
