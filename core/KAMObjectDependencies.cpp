// An object's dependencies, kept by the core service's dependency manager, and the change
// entries the object keeps in its memory.
#include <type_traits>

#include "core/Errors.h"
#include "core/KAMObject.h"
// Last: every unit registers the common exception types.
#include "binding/ExceptionRegistration.h"

namespace ZOR::KAM {
namespace {

using PersistenceFW::CAEData::IPersistentObjectInterface;
using PersistenceFW::CAEData::PersistentObjectSequence;
using ObjectRef = ZORSmartPointer<IKAMObjectInterface>;
using Manager = IKAMDependencyManagerInterface;
using EntryRef = ZORSmartPointer<IKAMChangeEntryInterface>;

// Whether entry's change number, read once and taken as unsigned, lies in [from, to]. An
// empty entry lies in no range and is not asked.
bool inRange(const EntryRef& entry, ZORUInt64 from, ZORUInt64 to) {
    if (!entry) return false;
    const auto number = static_cast<ZORUInt64>(entry->getChangeNumber());
    return from <= number && number <= to;
}

}  // namespace

ZORSmartPointer<IKAMDependencyManagerInterface> KAMObject::dependencyManager(
    const char* operation) const {
    return coreView<IKAMDependencyManagerInterface>(operation);
}

// One object: its GUID to the manager, then its record to this record. A list: one pass
// over it for both, then the manager, then this record. Nobody is told of an empty reference
// among them.
template <class Others, class ToManager, class ToRecord>
void KAMObject::editDependencies(const char* operation, const Others& others, ToManager toManager,
                                 ToRecord toRecord) {
    constexpr bool one = std::is_same_v<Others, ObjectRef>;
    if constexpr (!one)
        if (others.empty()) return;
    const PersistentRecord& record = requireRecord(operation);
    const auto manager = dependencyManager(operation);
    const ZORUUID self = getGUID();
    PersistentObjectSequence records;
    if constexpr (one) {
        const ZORUUID guid = requireOther(operation, others)->getGUID();
        (manager.get()->*toManager)(self, guid);
        records.append(others->getPFWObject());
    } else {
        ZORSequence<ZORUUID> guids;
        for (const ObjectRef& other : others) {
            guids.append(requireOther(operation, other)->getGUID());
            records.append(other->getPFWObject());
        }
        (manager.get()->*toManager)(self, guids);
    }
    checkResult((record.get()->*toRecord)(records));
}

void KAMObject::addDependency(const ObjectRef& other) {
    editDependencies("KAMObject::addDependency", other, &Manager::addDependency,
                     &IPersistentObjectInterface::addDependencyLink);
}

void KAMObject::addDependencies(const ObjectList& others) {
    editDependencies("KAMObject::addDependencies", others, &Manager::addDependencies,
                     &IPersistentObjectInterface::addDependencyLink);
}

void KAMObject::removeDependency(const ObjectRef& other) {
    editDependencies("KAMObject::removeDependency", other, &Manager::removeDependency,
                     &IPersistentObjectInterface::removeDependencyLink);
}

void KAMObject::removeDependencies(const ObjectList& others) {
    editDependencies("KAMObject::removeDependencies", others, &Manager::removeDependencies,
                     &IPersistentObjectInterface::removeDependencyLink);
}

// The manager is asked for before this object's GUID is read, as for the object forms.
void KAMObject::addDependencyByGUID(const ZORUUID& guid) {
    dependencyManager("KAMObject::addDependencyByGUID")->addDependency(getGUID(), guid);
}

void KAMObject::addDependenciesByGUID(const ZORSequence<ZORUUID>& guids) {
    if (!guids.empty())
        dependencyManager("KAMObject::addDependenciesByGUID")->addDependencies(getGUID(), guids);
}

void KAMObject::removeDependencyByGUID(const ZORUUID& guid) {
    dependencyManager("KAMObject::removeDependencyByGUID")->removeDependency(getGUID(), guid);
}

void KAMObject::removeDependenciesByGUID(const ZORSequence<ZORUUID>& guids) {
    if (!guids.empty())
        dependencyManager("KAMObject::removeDependenciesByGUID")
            ->removeDependencies(getGUID(), guids);
}

ZORSequence<ZORUUID> KAMObject::getDependencies() {
    return dependencyManager("KAMObject::getDependencies")->getDependencies(getGUID());
}

ZORSequence<ZORUUID> KAMObject::getDependents() {
    return dependencyManager("KAMObject::getDependents")->getDependents(getGUID());
}

ZORInt64 KAMObject::getCurrentChangeNumber() {
    return dependencyManager("KAMObject::getCurrentChangeNumber")->getCurrentChangeNumber();
}

ZORInt64 KAMObject::getDependencyManagerCounter() {
    return dependencyManager("KAMObject::getDependencyManagerCounter")->getCounter();
}

void KAMObject::submitToDependencyManager() {
    dependencyManager("KAMObject::submitToDependencyManager")->submit(getGUID(), true, false);
}

void KAMObject::submitToDependencyManagerWithOption(bool option) {
    dependencyManager("KAMObject::submitToDependencyManagerWithOption")
        ->submit(getGUID(), false, option);
}

void KAMObject::submitDependentsToDependencyManager() {
    dependencyManager("KAMObject::submitDependentsToDependencyManager")
        ->submitDependents(getGUID(), true);
}

ZORUString KAMObject::getDependencyManagerInfo() {
    return dependencyManager("KAMObject::getDependencyManagerInfo")->getInfo();
}

ZORUString KAMObject::getDependencyManagerInfoFor(ZORInt64 argument) {
    return dependencyManager("KAMObject::getDependencyManagerInfoFor")->getInfoFor(argument);
}

void KAMObject::setDependencyManagerOption(bool value) {
    dependencyManager("KAMObject::setDependencyManagerOption")->setOption(value);
}

bool KAMObject::getDependencyManagerOption() {
    return dependencyManager("KAMObject::getDependencyManagerOption")->getOption();
}

ZORAny_19_0 KAMObject::queryDependencyManager(const ZORAny_19_0& a1, const ZORAny_19_0& a2,
                                              const ZORAny_19_0& a3, const ZORAny_19_0& a4,
                                              const ZORAny_19_0& a5, const ZORAny_19_0& a6,
                                              const ZORAny_19_0& a7) {
    return dependencyManager("KAMObject::queryDependencyManager")
        ->query(a1, a2, a3, a4, a5, a6, a7);
}

void KAMObject::setDependencyManagerMode(bool value) {
    dependencyManager("KAMObject::setDependencyManagerMode")->setMode(value);
}

void KAMObject::notifyDependencyManager() {
    dependencyManager("KAMObject::notifyDependencyManager")->notify();
}

// Change entries --------------------------------------------------------------------------

void KAMObject::addChangeEntry(const EntryRef& entry) {
    if (!m_changeEntries) m_changeEntries = std::make_unique<ChangeEntryList>();
    m_changeEntries->append(entry);
}

// The walks go over a copy of the list, which shares its storage: an entry that changes the
// list while its number is read changes nothing the walk sees.
ChangeEntryList KAMObject::getChangeEntries(ZORUInt64 from, ZORUInt64 to) {
    ChangeEntryList found;
    if (!m_changeEntries) return found;
    const ChangeEntryList entries = *m_changeEntries;
    for (const EntryRef& entry : entries)
        if (inRange(entry, from, to)) found.append(entry);
    return found;
}

// The list changes only once the walk is through: an entry that raises leaves it as it was.
void KAMObject::removeChangeEntries(ZORUInt64 from, ZORUInt64 to) {
    if (!m_changeEntries) return;
    const ChangeEntryList entries = *m_changeEntries;
    ChangeEntryList kept;
    for (const EntryRef& entry : entries)
        if (!inRange(entry, from, to)) kept.append(entry);
    *m_changeEntries = std::move(kept);
}

}  // namespace ZOR::KAM
