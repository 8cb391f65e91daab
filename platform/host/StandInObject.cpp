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

// The names of one kind of stand-in.
template <class I>
struct StandInNames;
// The leading u"" turns the whole joined literal into char16_t text. With NS as A and NAME as B,
// typeText is "A::B" and recordType is "A.B".
#define QUORVEL_HOST_STAND_IN(I, NS, NAME)                               \
    template <>                                                          \
    struct StandInNames<I> {                                             \
        static constexpr const char* shortName = #NAME;                  \
        static constexpr const char16_t* typeText = u"" #NS "::" #NAME;  \
        static constexpr const char16_t* recordType = u"" #NS "." #NAME; \
    };
#include "StandIns.def"
#undef QUORVEL_HOST_STAND_IN

}  // namespace

template <class I>
ZORSmartPointer<I> StandIn<I>::create(
    const ZORUString& name,
    const ZORSmartPointer<PersistenceFW::CAEData::IContainerInterface>& container) {
    Record record;
    raiseIfFailed(container->createDynamicPersistentObject(
        {name, StandInNames<I>::recordType, StandInNames<I>::typeText}, record));
    // The new object is held by a counted reference before it is attached, so a raise from the
    // attaching releases it.
    const ZORIService made((new StandIn(record))->self());
    raiseIfFailed(record->setKAMProxy(made));
    return ZORSmartPointer<I>(made);
}

template <class I>
StandIn<I>::StandIn(const Record& record) : m_record(record) {}

template <class I>
ZORInt32 StandIn<I>::getInterface(const ZORUUID& iid, void** out) {
    using Views = ViewList<IKAMObjectInterface, IKAMDependenciesInterface, I,
                           ZORIWeakReferenceSupportInterface>;
    // Success is 0 in this protocol, so a found view is turned into 0 and an unknown id into 1.
    return Views::find(this, iid, out) ? 0 : 1;
}

template <class I>
std::string StandIn<I>::getServiceName() {
    return std::string("ZOR.Host:") + StandInNames<I>::shortName;
}

template <class I>
ZORUString StandIn<I>::getName() {
    return read(&IPersistentObjectInterface::getName);
}

template <class I>
ZORUString StandIn<I>::getTypeName() {
    return StandInNames<I>::typeText;
}

template <class I>
ZORUUID StandIn<I>::getGUID() {
    return read(&IPersistentObjectInterface::getGUID);
}

template <class I>
ZORUString StandIn<I>::getInterfaceName() {
    return ZORUString::fromUTF8(std::string(InterfaceIdentity<I>::name));
}

template <class I>
PersistentRecord StandIn<I>::getPFWObject() {
    return PersistentRecord(m_record);
}

template <class I>
PersistentRecord StandIn<I>::getPersistentObject() {
    return getPFWObject();
}

template <class I>
bool StandIn<I>::isWorkingSetObject() {
    return read(&IPersistentObjectInterface::isWorkingSetObject);
}

// T follows from the getter's out parameter: passing isWorkingSetObject makes it bool, passing
// getName makes it ZORUString.
template <class I>
template <class T>
T StandIn<I>::read(ZORResult_19_0 (IPersistentObjectInterface::*get)(T&)) const {
    return readOrRaise(m_record, get);
}

// The header declares these operations from the same list, so signatures cannot drift apart. raise
// leaves by exception, which is why a non-void R needs no return.
#define QUORVEL_HOST_UNOFFERED(R, name, params)                                    \
    template <class I>                                                             \
    R StandIn<I>::name params {                                                    \
        raise(std::string("StandIn<") + StandInNames<I>::shortName +               \
              ">::" #name " - the host's stand-in does not offer this operation"); \
    }
#include "StandInUnoffered.def"
#undef QUORVEL_HOST_UNOFFERED

// Has to stay below the member definitions, since an explicit instantiation covers the members
// defined by that point; the header's extern declarations rely on it.
#define QUORVEL_HOST_STAND_IN(I, NS, NAME) template class StandIn<I>;
#include "StandIns.def"
#undef QUORVEL_HOST_STAND_IN

}  // namespace ZOR::Host
