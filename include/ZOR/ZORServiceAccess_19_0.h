// The kernel's base of every service object a component makes: the one reference count that
// all of the object's views share, its instance number, its weak-reference support, and the
// service access towards the framework through the factory access it was made with.
//
// A service object begins with no reference counted; whoever hands it out counts the first.
// When a release gives back the last reference, the object is destroyed through its virtual
// destructor, which the most derived class overrides; the factory access is let go only once
// that destructor has returned, so that nothing counts the object out while its component's
// code still runs for it. The count lives in a weak-reference target, so records and caches
// that hold the object weakly never see it come back; an object made with `new` keeps the
// target's block in its own allocation.
//
// The object's own interface query answers the weak-reference support, and the attach id
// that an object of the object model sends after it attached the service to its record: the
// answer gives back the one reference the object counted for that attachment.
#pragma once

#include <ZOR/ZORIServiceAccess.h>
#include <ZOR/ZORIServiceFactoryInterface.h>
#include <ZOR/ZORIServiceProviderInterface.h>
#include <ZOR/ZORIServicePublisherInterface.h>
#include <ZOR/ZORWeakReference.h>

#include <string>

namespace ZOR {

class ZORServiceAccess_19_0 : public ZORIServiceAccess,
                              public ZORIWeakReferenceSupportInterface,
                              private ReleasedObject,
                              public ZORWeakCounted {
  public:
    // access: the factory context the framework made the object in (may be null for an
    // object made outside a factory: its lookups then find nothing); the object holds it
    // from here to its end (past its destructor when the last release ends it). The flag
    // marks the service that a factory itself hands out; this kernel makes no difference
    // for it.
    ZORServiceAccess_19_0(ZORIFactoryAccess* access, bool factoryService);
    ~ZORServiceAccess_19_0() override;
    ZORServiceAccess_19_0(const ZORServiceAccess_19_0&) = delete;
    ZORServiceAccess_19_0& operator=(const ZORServiceAccess_19_0&) = delete;

    void addReference() override;
    // The last reference hands this object back through *released for destruction.
    void releaseReference(void** released) override;
    // The weak-reference support and the attach id; 1 for anything else.
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override;
    ZORInt64 getInstanceID() override;
    ZORWeakControlBlock* getWeakControlBlock() override;

    // The service access: lookups by name through the factory access (the first form passes
    // no property text at all; a name nobody publishes gives an empty value and a failed
    // result), this object as a service value with one reference counted for the value, the
    // framework's provider, publisher and factory, the factory access, the implementation
    // (none here: null), the reference count less the value compared, and tracking by the
    // factory access (always code 0).
    ZOR_SERVICE_ACCESS_TABLE(ZOR_SERVICE_ACCESS_OVERRIDE)

  protected:
    // While a service object builds what it owns, a temporary reference to it (taken and let
    // go again during construction) must not end it: it holds one reference of its own for
    // that time and gives it back, without ending, once construction is over.
    class ConstructionHold {
      public:
        explicit ConstructionHold(ZORServiceAccess_19_0& service) : m_service(service) {
            m_service.m_count.addReference();
        }
        ~ConstructionHold() { m_service.giveBack(); }
        ConstructionHold(const ConstructionHold&) = delete;
        ConstructionHold& operator=(const ConstructionHold&) = delete;

      private:
        ZORServiceAccess_19_0& m_service;
    };

    // The property text a lookup hands the factory access, for the properties given; the
    // text itself here. A service object whose lookups carry more says so here.
    virtual std::string lookupProperties(const std::string& properties);

  private:
    void destroy() override;
    // One reference fewer without ending the object: a hold given back.
    void giveBack();

    ZORIFactoryAccess* const m_access;
    const ZORInt64 m_instanceID;
    // Set by destroy, which lets go of the access itself once the whole object is gone; an
    // object ended any other way lets go of it in its destructor.
    bool m_endingInDestroy = false;
};

}  // namespace ZOR
