/*
 * Names a dynamic record and builds its display paths. The plain operations read or write through
 * the dynamic view, and getUniqueName adds the GUID to what getName answers. Both path operations
 * start with the object's own segment, climb the parent chain collecting further ones, and let
 * joinFromTop reverse the collected order, while Visited stops a chain that loops. They differ in
 * how they end: getDisplayName keeps what it has when a step fails, whereas
 * getDisplayNameRelativeTo raises when the chain loops or meets the model's record before the
 * anchor.
 */
#include "core/KAMDynamicObject.h"

#include <ZOR/KAM/IKAMUtilityInterface.h>
#include <ZOR/PersistenceFW/CAEData/IInstanceInterface.h>

#include <unordered_set>
#include <vector>

#include "binding/ExceptionRegistration.h"
#include "core/Errors.h"
#include "core/Hex.h"
#include "core/Narrow.h"

namespace ZOR::KAM {
namespace {

using PersistenceFW::CAEData::IDynamicPersistentObjectInterface;
using PersistenceFW::CAEData::IInstanceInterface;

// "type:name": the core's display text of the record's type ID (0 when it cannot be read).
ZORUString segment(IKAMUtilityInterface* utility, const PersistentRecord& record,
                   const ZORUString& name) {
    ZORUInt32 typeId = 0;
    if (!record->getTypeID(typeId).isOk()) typeId = 0;
    return utility->getDisplayName(typeId) + u":" + name;
}

// The segments from the last collected to the first, each after a "/".
ZORUString joinFromTop(ZORUString prefix, const std::vector<ZORUString>& segments) {
    // Segments were collected from the object upwards, so prefix "/" with "C:c" and then "B:b"
    // gives "//B:b/C:c".
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) prefix.append(u'/').append(*it);
    return prefix;
}

// A comparison that fails counts as different, so a walk goes on instead of stopping at a record
// it could not identify.
bool sameRecord(const PersistentRecord& a, const PersistentRecord& b) {
    bool same = false;
    return a->compare(b, same).isOk() && same;
}

// The records a walk has passed: a parent chain that comes back to one of them loops.
class Visited {
  public:
    // The start counts as passed, so a chain that leads back to the object itself is caught too.
    explicit Visited(const PersistentRecord& start) { firstVisit(start); }
    bool firstVisit(const PersistentRecord& record) {
        return m_seen.insert(record->getInstanceID()).second;
    }

  private:
    std::unordered_set<ZORInt64> m_seen;
};

}  // namespace

KAMDynamicObject::KAMDynamicObject(ZORIQuorvelServiceAccess* owner,
                                   const ZORSmartPointer<IKAMObjectManagerInterface>& manager,
                                   const DynamicRecord& record, ZORInt32 mode, bool attachProxy)
    : KAMObject(owner, manager, PersistentRecord(record), mode, attachProxy) {
    m_dynamicRecord = record;
}

KAMDynamicObject::~KAMDynamicObject() = default;

ZORUString KAMDynamicObject::getName() {
    ZORUString name;
    if (!m_dynamicRecord || !m_dynamicRecord->getName(name).isOk()) return {};
    return name;
}

ZORUString KAMDynamicObject::getUniqueName() {
    const ZORUUID guid = getGUID();
    // The halves are not padded: name "Bolt" with hi 0x1F and lo 0 gives "Bolt_1f_0".
    return getName() + u"_" + ZORUString::fromUTF8(hexDigits(guid.hi)) + u"_" +
           ZORUString::fromUTF8(hexDigits(guid.lo));
}

void KAMDynamicObject::setName(const ZORUString& name) {
    // Checked before the view, so a bogus name raises even when the view is gone and a valid name
    // would be ignored.
    refuseBogus(name, u"KAMDynamicObject::setName", u"name");
    if (m_dynamicRecord) checkResult(m_dynamicRecord->setName(name, 0));
}

void KAMDynamicObject::setTimeStamp(ZORUInt64 timeStamp) {
    if (m_dynamicRecord) checkResult(m_dynamicRecord->setTimeStamp(timeStamp));
}

ZORUString KAMDynamicObject::getDisplayName() {
    const ZORUString root(u"//");
    if (!m_dynamicRecord || !m_record) return root;
    const ZORUString name = getName();
    // An unnamed object shows only "//", whatever its ancestors are called.
    if (name.isEmpty()) return root;

    const auto utility = coreView<IKAMUtilityInterface>("KAMDynamicObject::getDisplayName");
    std::vector<ZORUString> segments{segment(utility.get(), m_record, name)};
    Visited visited(m_record);
    for (PersistentRecord current = m_record;;) {
        PersistentRecord parent;
        if (!current->getParent(parent).isOk() || !parent) break;
        // A dynamic parent gets no segment of its own: its owner object takes its place, and the
        // path ends here when there is none.
        if (const auto dynamic = narrowQuietly<IDynamicPersistentObjectInterface>(parent)) {
            PersistentRecord owner;
            dynamic->getOwnerObject(owner);
            parent = owner;
            if (!parent) break;
        }
        // A loop ends the path with the segments found so far; nothing is raised.
        if (!visited.firstVisit(parent)) break;
        ZORUString parentName;
        if (!parent->getName(parentName).isOk()) break;
        // Such a record is still climbed through, so its own ancestors can add segments.
        if (parentName != u"Root Assembly")
            segments.push_back(segment(utility.get(), parent, parentName));
        current = parent;
    }
    // "/" and a "/" before every segment: "//" before the top-most.
    return joinFromTop(u"/", segments);
}

ZORUString KAMDynamicObject::getDisplayNameRelativeTo(
    const ZORSmartPointer<IKAMInstanceInterface>& instance) {
    if (!instance) return {};
    const char* const operation = "KAMDynamicObject::getDisplayNameRelativeTo";
    const ZORSmartPointer<IKAMObjectInterface> instanceObject(instance);
    PersistentRecord anchor;
    // The anchor stays empty when the instance's record offers no IInstanceInterface; no ancestor
    // can then match it, and reaching the model's record raises.
    if (const auto shown = narrowQuietly<IInstanceInterface>(instanceObject->getPFWObject()))
        shown->getInstancedObject(anchor);

    // An object that is itself an instance has no path below another one: it answers its own
    // display name when both are the same, and raises otherwise.
    if (narrowQuietly<IKAMInstanceInterface>(m_owner->getZORIService())) {
        if (compare(instanceObject)) return getDisplayName();
        throwUserError(
            u"This object and the argument are two different display instances. A meaningful "
            u"name cannot be generated.");
    }

    const PersistentRecord& record = requireRecord(operation);
    PersistentRecord current;
    record->getParent(current);
    const ZORUString prefix = instanceObject->getDisplayName();
    const auto utility = coreView<IKAMUtilityInterface>(operation);
    std::vector<ZORUString> segments{segment(utility.get(), record, getName())};
    const PersistentRecord model = modelRecord(operation);
    const ZORUString unrelated(u"Given argument does not relate to the current object.");
    Visited visited(record);
    while (current) {
        // Tested before the model check below, so an instance that shows the model's record itself
        // still gets a path. The anchor adds no segment; the instance's prefix stands in its
        // place.
        if (anchor && sameRecord(current, anchor)) break;
        // A looping chain never reaches the model's record either.
        if (!visited.firstVisit(current)) throwUserError(unrelated);
        ZORUString name;
        current->getName(name);
        segments.push_back(segment(utility.get(), current, name));
        PersistentRecord parent;
        current->getParent(parent);
        if (sameRecord(current, model)) throwUserError(unrelated);
        current = parent;
    }
    return joinFromTop(prefix, segments);
}

}  // namespace ZOR::KAM
