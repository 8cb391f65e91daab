// The dependency side of an object of the object model: its edges in the core service's
// dependency graph, its submissions to the dependency manager, and its state, mark and
// revision, which live in the object's record.
//
// Objects are named towards the dependency manager by their GUIDs. The results of the
// dependency manager come back as it gives them.
//
// queryDependencyManager takes seven generic values and answers one: the dependency
// manager alone gives them a meaning, so they pass through as values of any type.
#pragma once

#include <ZOR/ZORAny.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORSmartPointer.h>
#include <ZOR/ZORUUID.h>

namespace ZOR::KAM {

struct IKAMDependenciesInterface : ZORIServiceInterface {
    // The object-valued forms also record the link on the persistent records; the GUID
    // forms tell the dependency manager alone.
    virtual void addDependency(const ZORSmartPointer<IKAMObjectInterface>& other) = 0;
    virtual void addDependencies(
        const ZORSequence<ZORSmartPointer<IKAMObjectInterface>>& others) = 0;
    virtual void addDependencyByGUID(const ZORUUID& guid) = 0;
    virtual void addDependenciesByGUID(const ZORSequence<ZORUUID>& guids) = 0;
    virtual void removeDependency(const ZORSmartPointer<IKAMObjectInterface>& other) = 0;
    virtual void removeDependencies(
        const ZORSequence<ZORSmartPointer<IKAMObjectInterface>>& others) = 0;
    virtual void removeDependencyByGUID(const ZORUUID& guid) = 0;
    virtual void removeDependenciesByGUID(const ZORSequence<ZORUUID>& guids) = 0;
    virtual ZORSequence<ZORUUID> getDependencies() = 0;
    virtual ZORSequence<ZORUUID> getDependents() = 0;
    virtual ZORUInt32 getRevision() = 0;
    // Revisions above 2,147,483,647 are refused.
    virtual void setRevision(ZORUInt64 revision) = 0;
    virtual ZORInt64 getCurrentChangeNumber() = 0;
    virtual ZORInt64 getDependencyManagerCounter() = 0;
    virtual void setBrokenState() = 0;
    virtual void setMarked() = 0;
    virtual void clearMarked() = 0;
    virtual void submitToDependencyManager() = 0;
    virtual void submitToDependencyManagerWithOption(bool option) = 0;
    virtual void submitDependentsToDependencyManager() = 0;
    virtual ZORUString getDependencyManagerInfo() = 0;
    virtual bool isMarked() = 0;
    // STALE 0, UPTODATE 1, BROKEN 2, QUEUED 3, WAITING 4.
    virtual ZORInt32 getState() = 0;
    virtual ZORUString getDependencyManagerInfoFor(ZORInt64 argument) = 0;
    virtual void internal_setState(ZORInt32 state) = 0;
    virtual void setDependencyManagerOption(bool value) = 0;
    virtual bool getDependencyManagerOption() = 0;
    virtual ZORAny_19_0 queryDependencyManager(const ZORAny_19_0& a1, const ZORAny_19_0& a2,
                                               const ZORAny_19_0& a3, const ZORAny_19_0& a4,
                                               const ZORAny_19_0& a5, const ZORAny_19_0& a6,
                                               const ZORAny_19_0& a7) = 0;
    virtual void setDependencyManagerMode(bool value) = 0;
    virtual void setStaleState() = 0;
    virtual void notifyDependencyManager() = 0;

  protected:
    ~IKAMDependenciesInterface() = default;
};

}  // namespace ZOR::KAM
