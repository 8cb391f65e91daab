// The dependency manager of the object-model core service: the dependency graph of the
// object model by record GUID, the change number, submissions and the state trace.
//
// Operations whose callers examine nothing answer nothing; a failure raises. Objects travel
// as untyped service values (any view of an object of the object model).
#pragma once

#include <ZOR/ZORAny.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORSmartPointer.h>

namespace ZOR::KAM {

struct IKAMDependencyManagerInterface : ZORIServiceInterface {
    // `object` depends on `target`; adding an edge that stands changes nothing.
    virtual void addDependency(const ZORUUID& object, const ZORUUID& target) = 0;
    virtual void addDependencies(const ZORUUID& object, const ZORSequence<ZORUUID>& targets) = 0;
    // Removing an edge that does not stand changes nothing.
    virtual void removeDependency(const ZORUUID& object, const ZORUUID& target) = 0;
    virtual void removeDependencies(const ZORUUID& object, const ZORSequence<ZORUUID>& targets) = 0;
    // What `object` depends on, and what depends on it, each in GUID order.
    virtual ZORSequence<ZORUUID> getDependencies(const ZORUUID& object) = 0;
    virtual ZORSequence<ZORUUID> getDependents(const ZORUUID& object) = 0;
    // A one-line summary of the graph and the numbers below.
    virtual ZORUString getInfo() = 0;
    // The line of the submission log at `index` (0 the first); empty outside the log.
    virtual ZORUString getInfoFor(ZORInt64 index) = 0;
    // The number of the latest change the manager was told of; rises with every change of
    // the graph, every submission and every notification.
    virtual ZORInt64 getCurrentChangeNumber() = 0;
    // How many objects have been submitted.
    virtual ZORInt64 getCounter() = 0;
    // Submits every object that depends on `object` (with `recursive`, also theirs).
    virtual void submitDependents(const ZORUUID& object, bool recursive) = 0;
    // Submits `object`; the two flags are logged with it.
    virtual void submit(const ZORUUID& object, bool first, bool option) = 0;
    // A state line about `object`: kept, in order, with the object's record GUID.
    virtual void trace(const ZORIService& object, const ZORUString& text) = 0;
    // Whether `object` may go to the state BROKEN.
    virtual bool canSetBroken(const ZORIService& object) = 0;
    virtual void setOption(bool value) = 0;
    virtual bool getOption() = 0;
    // A question of seven values that the manager alone gives a meaning; one value answers.
    virtual ZORAny_19_0 query(const ZORAny_19_0& a1, const ZORAny_19_0& a2, const ZORAny_19_0& a3,
                              const ZORAny_19_0& a4, const ZORAny_19_0& a5, const ZORAny_19_0& a6,
                              const ZORAny_19_0& a7) = 0;
    virtual void setMode(bool value) = 0;
    virtual void notify() = 0;

  protected:
    ~IKAMDependencyManagerInterface() = default;
};

}  // namespace ZOR::KAM
