// The kernel's base of a component's factory. Made with the framework's publisher, it
// registers itself there under the component's name and versions; from then on the
// publisher's reference decides its life, and the component keeps no pointer to it.
//
// When the framework asks for an instance, the base makes a new factory access (the
// context of that instance and of every service object made in it: its lookups go to the
// provider the framework named) and has the component make the service object in it. The
// access lives as long as the service objects made in it, and keeps the factory alive for
// that long. Every service object made in one of its instances holds back the factory's
// unpublishing while it lives: code of the component still runs for it, up to the return of
// its deleting destructor. Likewise the factory counts as living, for the loader that asks
// whether its library may go, until its own deleting destructor has returned.
#pragma once

#include <ZOR/ZORIServiceFactoryInterface.h>
#include <ZOR/ZORIServicePublisherInterface.h>
#include <ZOR/ZORWeakReference.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ZOR {

struct ZORIFactoryAccess;

class ZORFactory_19_0 : public ZORIServiceFactoryInterface, private ReleasedObject {
  public:
    // Registers with publisher (which must support weak references to be answered later as
    // the services' publisher). A missing publisher, or one that refuses the registration,
    // raises the framework's system exception with the refusal's code and text, and the
    // factory is not made.
    ZORFactory_19_0(const ZORSmartPointer<ZORIServicePublisherInterface>& publisher,
                    const std::string& name, bool flag, const std::string& majorVersion,
                    const std::string& minorVersion, const std::string& record);
    ZORFactory_19_0(const ZORFactory_19_0&) = delete;
    ZORFactory_19_0& operator=(const ZORFactory_19_0&) = delete;

    void addReference() override;
    void releaseReference(void** released) override;
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override;
    ZORInt64 getInstanceID() override;

    // Only for the name the factory registered, and only until it is orphaned.
    ZORResult_19_0 getServiceInstance(const std::string& name,
                                      const ZORSmartPointer<ZORIServiceProviderInterface>& provider,
                                      ZORIService& service) override;
    ZORResult_19_0 orphanFactory() override;
    bool checkServiceUnpublish() override;

    virtual ~ZORFactory_19_0();
    // The component's new service object, made in access, with no reference counted yet.
    virtual ZORIServiceInterface* createServiceObject(ZORIFactoryAccess* access) = 0;
    // The factory's property under key; the empty text for a key it does not know.
    virtual std::string getFactoryProperty(const std::string& key) = 0;

  private:
    void destroy() override;

    const std::string m_name;
    const ZORInt64 m_instanceID;
    std::atomic<ZORInt32> m_count{0};
    ZORWeakReference m_publisher;

    std::mutex m_lock;
    bool m_orphaned = false;
    // The service objects (and makings) of every instance that still live.
    const std::shared_ptr<std::atomic<ZORInt32>> m_liveObjects =
        std::make_shared<std::atomic<ZORInt32>>(0);
};

}  // namespace ZOR
