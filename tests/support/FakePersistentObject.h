// A persistent object that only counts references: every record operation is refused.
// For tests of code that carries references to records without using them.
#pragma once

#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>

namespace ZOR::Test {

// Tallies the reference calls made on it and answers record operations with one fixed refusal, so
// a test can hand it to code that carries record pointers and then check that the calls balance. A
// query reaches it through getInterface, which knows the persistent interface alone. No release
// hands the object back for destruction, so its lifetime belongs to whoever made it, who must keep
// it alive until the last pointer to it is gone.
class FakePersistentObject : public PersistenceFW::CAEData::IPersistentObjectInterface {
  public:
    // Kept apart rather than as one number, so that a test can tell no calls from calls that
    // cancel out: two adds and two releases give the same count() as none. Plain ints, so calls
    // from several threads at once would race.
    int adds = 0;
    int releases = 0;
    // References outstanding: three adds and two releases give 1. A negative value means more
    // releases than adds, which nothing here stops.
    int count() const { return adds - releases; }

    void addReference() override { ++adds; }
    // Null goes back even for the release that brings count() to zero, so the caller has nothing
    // to destroy and the tallies stay readable afterwards.
    void releaseReference(void** released) override {
        ++releases;
        *released = nullptr;
    }
    // A successful query leaves adds alone; a reference shows up in the tally when the caller
    // takes one with addReference.
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        // Another identity, such as that of the dynamic record interface, gets 1 and leaves *out
        // unwritten, so the caller must look at the result before it reads the pointer.
        if (iid != InterfaceIdentity<IPersistentObjectInterface>::uuid) return 1;
        *out = static_cast<IPersistentObjectInterface*>(this);
        return 0;
    }
    std::string getServiceName() override { return "ZOR.Test:FakePersistentObject"; }
    ZORInt64 getInstanceID() override { return reinterpret_cast<ZORInt64>(this); }

    using PersistentObjectSequence = PersistenceFW::CAEData::PersistentObjectSequence;
    using IContainerInterface = PersistenceFW::CAEData::IContainerInterface;
    using IScopedLockInterface = PersistenceFW::CAEData::IScopedLockInterface;
    using IObjectAppendageInterface = PersistenceFW::CAEData::IObjectAppendageInterface;

    // From here on the parameters are unnamed because nothing reads or writes them. An output
    // keeps the value the caller gave it: a ZORUInt32 set to 5 before getTypeID is still 5
    // afterwards, and the result alone tells of the refusal.
    ZORResult_19_0 getTypeID(ZORUInt32&) override { return refused(); }
    ZORResult_19_0 getTypeName(ZORUString&) override { return refused(); }
    ZORResult_19_0 getName(ZORUString&) override { return refused(); }
    ZORResult_19_0 getOID(ZORUInt64&) override { return refused(); }
    ZORResult_19_0 getGUID(ZORUUID&) override { return refused(); }
    ZORResult_19_0 compare(const ZORSmartPointer<IPersistentObjectInterface>&, bool&) override {
        return refused();
    }
    ZORResult_19_0 getParent(ZORSmartPointer<IPersistentObjectInterface>&) override {
        return refused();
    }
    ZORResult_19_0 getModel(ZORSmartPointer<IPersistentObjectInterface>&) override {
        return refused();
    }
    ZORResult_19_0 getChildren(PersistentObjectSequence&, ZORSequence<ZORUInt64>&) override {
        return refused();
    }
    ZORResult_19_0 getRelatedList(PersistentObjectSequence&, ZORSequence<ZORUInt64>&) override {
        return refused();
    }
    ZORResult_19_0 getRelatedObjects(PersistentObjectSequence&) override { return refused(); }
    ZORResult_19_0 getRelatedObjectsOfKind(ZORUInt32, PersistentObjectSequence&) override {
        return refused();
    }
    ZORResult_19_0 getReferencingContainer(const ZORSmartPointer<IContainerInterface>&,
                                           ZORSmartPointer<IPersistentObjectInterface>&) override {
        return refused();
    }
    ZORResult_19_0 reParent(const ZORSmartPointer<IContainerInterface>&) override {
        return refused();
    }
    ZORResult_19_0 deleteObject() override { return refused(); }
    ZORResult_19_0 isContainer(bool&) override { return refused(); }
    ZORResult_19_0 isWorkingSetObject(bool&) override { return refused(); }
    ZORResult_19_0 lock(ZORUInt32, ZORSmartPointer<IScopedLockInterface>&) override {
        return refused();
    }
    ZORResult_19_0 setFlag(ZORUInt16, bool) override { return refused(); }
    ZORResult_19_0 getFlag(ZORUInt16, bool&) override { return refused(); }
    ZORResult_19_0 getRevision(ZORUInt32&) override { return refused(); }
    ZORResult_19_0 setRevision(ZORUInt32) override { return refused(); }
    ZORResult_19_0 updateTimeStamp() override { return refused(); }
    ZORResult_19_0 getTimeStamp(ZORUInt64&) override { return refused(); }
    ZORResult_19_0 setTag(const ZORUString&, const ZORAny_19_0&, bool) override {
        return refused();
    }
    ZORResult_19_0 getTag(const ZORUString&, ZORAny_19_0&) override { return refused(); }
    ZORResult_19_0 removeTag(const ZORUString&) override { return refused(); }
    ZORResult_19_0 getTags(ZORSequence<ZORUString>&, ZORSequence<ZORAny_19_0>&) override {
        return refused();
    }
    ZORResult_19_0 addBacklink(const ZORSmartPointer<IPersistentObjectInterface>&,
                               ZORUInt64) override {
        return refused();
    }
    ZORResult_19_0 removeBacklink(const ZORSmartPointer<IPersistentObjectInterface>&,
                                  ZORUInt64) override {
        return refused();
    }
    ZORResult_19_0 getLinkCount(ZORInt32&) override { return refused(); }
    ZORResult_19_0 getLinkAt(ZORUInt32, ZORUInt64&) override { return refused(); }
    ZORResult_19_0 setLinkKeyFlags(const ZORSmartPointer<IPersistentObjectInterface>&, ZORUInt64,
                                   ZORUInt64) override {
        return refused();
    }
    ZORResult_19_0 addDependencyLink(const PersistentObjectSequence&) override { return refused(); }
    ZORResult_19_0 removeDependencyLink(const PersistentObjectSequence&) override {
        return refused();
    }
    // The proxy is not stored, so the fake holds no reference to it after the call.
    ZORResult_19_0 setKAMProxy(const ZORIService&) override { return refused(); }
    ZORResult_19_0 setKAMProxy(const ZORIService&, ZORIService&) override { return refused(); }
    ZORResult_19_0 onProxyCreated() override { return refused(); }
    ZORResult_19_0 initializeNew() override { return refused(); }
    ZORResult_19_0 findObjectByGUID(const ZORUUID&,
                                    ZORSmartPointer<IPersistentObjectInterface>&) override {
        return refused();
    }
    ZORResult_19_0 addAppendage(const ZORSmartPointer<IObjectAppendageInterface>&) override {
        return refused();
    }
    ZORResult_19_0 hasAppendageOfType(ZORUInt32, bool&) override { return refused(); }
    ZORResult_19_0 getAppendageOfType(ZORUInt32,
                                      ZORSmartPointer<IPersistentObjectInterface>&) override {
        return refused();
    }

  private:
    // The one source of the record operations' answer. It reads no state, so the order and number
    // of calls make no difference.
    static ZORResult_19_0 refused() { return ZORResult_19_0(1, "not in this fake"); }
};

}  // namespace ZOR::Test
