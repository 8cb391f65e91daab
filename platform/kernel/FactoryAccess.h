// The factory access: the context in which the framework makes a component's service
// objects, through which their service access looks services up, reaches the framework's
// provider, publisher and factory, and has objects tracked. Components only pass the pointer
// on; hosts and tests make one. The component never includes this header.
#pragma once

#include <ZOR/ZORIServiceAccess.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ZOR {

struct ZORIFactoryAccess {
    // The service published under name, with one reference for the caller; an empty value
    // and a failed result when there is none. properties is null for a lookup without any.
    virtual ZORIService findService(const std::string& name, const std::string* properties,
                                    ZORResult_19_0& result) = 0;
    virtual ZORSmartPointer<ZORIServiceProviderInterface> serviceProvider() = 0;
    virtual ZORSmartPointer<ZORIServicePublisherInterface> servicePublisher() = 0;
    virtual ZORSmartPointer<ZORIServiceFactoryInterface> serviceFactory() = 0;
    virtual void addProvider(const ZORSmartPointer<ZORIServiceProviderInterface>& provider) = 0;
    virtual void track(ZORIServiceInterface* service) = 0;
    // Every service object made in this context holds it from its construction to its end
    // (for one ended by its last release: until its deleting destructor has returned), so
    // that a context the kernel makes lives exactly as long as they do and no longer than
    // their code runs; a context its maker owns outright does not end by them.
    virtual void keep() {}
    virtual void letGo() {}

  protected:
    ~ZORIFactoryAccess() = default;
};

}  // namespace ZOR

namespace ZOR::Kernel {

// The result code of a lookup that finds no service of that name (also: a factory asked for
// a service it does not make).
inline constexpr ZORInt32 kServiceNotFound = 1;
// A factory asked for an instance after it was orphaned.
inline constexpr ZORInt32 kFactoryOrphaned = 2;
// A factory whose component made no service object.
inline constexpr ZORInt32 kNoServiceObject = 3;
// A publisher that refuses a factory's registration.
inline constexpr ZORInt32 kRegistrationRefused = 4;

// A factory access over a table of services by name: what a host without a service
// provider gives the objects it makes. It keeps a log of the lookups made through it, and
// counts the service objects that hold it (its maker owns it outright all the same).
class ServiceTable final : public ZORIFactoryAccess {
  public:
    struct Lookup {
        std::string name;
        bool withProperties;
        std::string properties;
    };

    // Publishes service under name (replacing what was there); the table holds a reference.
    void publish(const std::string& name, const ZORIService& service);
    // Lets go of every published service.
    void clear();
    std::vector<Lookup> lookups() const;
    // The services that asked to be tracked, in order.
    std::vector<ZORIServiceInterface*> tracked() const;

    ZORIService findService(const std::string& name, const std::string* properties,
                            ZORResult_19_0& result) override;
    // A table has no provider, publisher or factory of the framework behind it.
    ZORSmartPointer<ZORIServiceProviderInterface> serviceProvider() override { return {}; }
    ZORSmartPointer<ZORIServicePublisherInterface> servicePublisher() override { return {}; }
    ZORSmartPointer<ZORIServiceFactoryInterface> serviceFactory() override { return {}; }
    void addProvider(const ZORSmartPointer<ZORIServiceProviderInterface>&) override {}
    void track(ZORIServiceInterface* service) override;
    void keep() override { m_holders.fetch_add(1, std::memory_order_relaxed); }
    void letGo() override { m_holders.fetch_sub(1, std::memory_order_relaxed); }
    // The service objects made in this context that still live.
    int holders() const { return m_holders.load(std::memory_order_relaxed); }

  private:
    std::atomic<int> m_holders{0};
    mutable std::mutex m_lock;
    std::map<std::string, ZORIService> m_services;
    std::vector<Lookup> m_lookups;
    std::vector<ZORIServiceInterface*> m_tracked;
};

}  // namespace ZOR::Kernel
