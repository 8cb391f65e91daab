// The host's side of the framework towards components: the publisher that component
// factories register with, and the provider that answers their services' lookups by name
// with what the host published. One counted service object offers both views (and weak
// references, so that a factory can name its publisher without keeping it alive).
//
// Everything after the interface operations is the host's own: publishing services, asking
// a registered factory for an instance, unpublishing a component, and the record of the
// lookups and registrations made so far.
#pragma once

#include <ZOR/ZORIServiceFactoryInterface.h>
#include <ZOR/ZORIServiceProviderInterface.h>
#include <ZOR/ZORIServicePublisherInterface.h>
#include <ZOR/ZORWeakReference.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "HostService.h"
#include "kernel/FactoryAccess.h"

namespace ZOR::Host {

// A factory as its component registered it.
struct Registration {
    std::string name;
    bool flag = false;
    std::string majorVersion;
    std::string minorVersion;
    std::string record;
    ZORSmartPointer<ZORIServiceFactoryInterface> factory;
};

class ServiceHost final
    : public HostService<ZORIServicePublisherInterface, ZORIServiceProviderInterface> {
  public:
    using Lookup = Kernel::ServiceTable::Lookup;

    // A new host, held by the answered value alone.
    static ZORIService create();
    // The implementation behind a value made by create; null for any other service.
    static ServiceHost* from(const ZORIService& service);

    ZORInt32 getInterface(const ZORUUID& iid, void** out) override;
    std::string getServiceName() override;

    // A second registration under a name already published is refused.
    ZORResult_19_0 registerFactory(
        const std::string& name, bool flag, const std::string& majorVersion,
        const std::string& minorVersion, const std::string& record,
        const ZORSmartPointer<ZORIServiceFactoryInterface>& factory) override;

    // Every lookup is recorded, with the property text exactly as it arrived.
    ZORIService getService(const std::string& name, ZORResult_19_0& result) override;
    ZORIService getService(const std::string& name, const std::string& properties,
                           ZORResult_19_0& result) override;

    // --- The host's side ---
    ZORSmartPointer<ZORIServicePublisherInterface> publisher();
    ZORSmartPointer<ZORIServiceProviderInterface> provider();
    // What the provider answers for name from now on.
    void publish(const std::string& name, const ZORIService& service);
    std::vector<Lookup> lookups() const;
    std::vector<Registration> registrations() const;
    // A new instance of the component `name` from its registered factory, whose lookups come
    // to this host. What the making raises passes on; a failed result, or a name nobody
    // registered, raises the framework's system exception with the result's code and text.
    ZORIService instance(const std::string& name);
    // The factory registered under name, empty when none is.
    ZORSmartPointer<ZORIServiceFactoryInterface> factory(const std::string& name) const;
    // Drops the component `name` when its factory allows it: orphans the factory and lets go
    // of it. False, and nothing changed, while a service the factory tracks still lives.
    bool unpublish(const std::string& name);
    // Lets go of every published service and every factory, without asking.
    void clear();

  private:
    ServiceHost() = default;
    ~ServiceHost() override = default;

    Kernel::ServiceTable m_services;
    mutable std::mutex m_lock;
    std::map<std::string, Registration> m_registrations;
};

}  // namespace ZOR::Host
