#include "StandInObject.h"

#include <ZOR/PersistenceFW/CAEData/DPOCreateRecord.h>

#include <string>

#include "HostHooks.h"
#include "ViewList.h"
#include "kamcore/Raise.h"

namespace ZOR::Host {

using namespace ZOR::KAM;
using PersistenceFW::CAEData::IPersistentObjectInterface;

namespace {

using PersistentRecord = ZORSmartPointer<IPersistentObjectInterface>;

[[noreturn]] void unoffered(const char* operation) {
    raise(std::string("StandInLoadEvent::") + operation +
          " - the host's stand-in load event does not offer this operation");
}

}  // namespace

ZORSmartPointer<IKAMLoadEventInterface> StandInLoadEvent::create(
    const ZORUString& name,
    const ZORSmartPointer<PersistenceFW::CAEData::IContainerInterface>& container) {
    Record record;
    raiseIfFailed(container->createDynamicPersistentObject(
        {name, u"Loads.LoadEvent", u"Loads::LoadEvent"}, record));
    const ZORIService made((new StandInLoadEvent(record))->self());
    raiseIfFailed(record->setKAMProxy(made));
    return ZORSmartPointer<IKAMLoadEventInterface>(made);
}

StandInLoadEvent::StandInLoadEvent(const Record& record)
    : m_record(record), m_instanceId(newInstanceId()), m_count(self()) {}

void StandInLoadEvent::destroy() {
    delete this;
}

void StandInLoadEvent::addReference() {
    m_count.addReference();
}

void StandInLoadEvent::releaseReference(void** released) {
    *released = m_count.releaseReference() ? static_cast<ReleasedObject*>(this) : nullptr;
}

ZORInt32 StandInLoadEvent::getInterface(const ZORUUID& iid, void** out) {
    using Views = ViewList<IKAMObjectInterface, IKAMDependenciesInterface, IKAMLoadEventInterface,
                           ZORIWeakReferenceSupportInterface>;
    return Views::find(this, iid, out) ? 0 : 1;
}

std::string StandInLoadEvent::getServiceName() {
    return "ZOR.Host:LoadEvent";
}

ZORInt64 StandInLoadEvent::getInstanceID() {
    return m_instanceId;
}

ZORWeakControlBlock* StandInLoadEvent::getWeakControlBlock() {
    return m_count.shareControlBlock();
}

ZORUString StandInLoadEvent::getName() {
    return read(&IPersistentObjectInterface::getName);
}

ZORUString StandInLoadEvent::getTypeName() {
    return u"Loads::LoadEvent";
}

ZORUUID StandInLoadEvent::getGUID() {
    return read(&IPersistentObjectInterface::getGUID);
}

ZORUString StandInLoadEvent::getInterfaceName() {
    return u"ZOR.KAM.IKAMLoadEvent";
}

PersistentRecord StandInLoadEvent::getPFWObject() {
    return PersistentRecord(m_record);
}

PersistentRecord StandInLoadEvent::getPersistentObject() {
    return getPFWObject();
}

bool StandInLoadEvent::isWorkingSetObject() {
    return read(&IPersistentObjectInterface::isWorkingSetObject);
}

template <class T>
T StandInLoadEvent::read(ZORResult_19_0 (IPersistentObjectInterface::*get)(T&)) const {
    return readOrRaise(m_record, get);
}

#define QUORVEL_HOST_UNOFFERED(R, name, params) \
    R StandInLoadEvent::name params {           \
        unoffered(#name);                       \
    }
#include "StandInUnoffered.def"
#undef QUORVEL_HOST_UNOFFERED

}  // namespace ZOR::Host
