/*
 * Keeps component factories by name in m_registrations, guarded by m_lock, and passes named
 * service lookups on to m_services. A factory enters through registerFactory, makes objects
 * through instance, and leaves through unpublish or clear. Making, consenting to removal and the
 * final release run without m_lock held, because they enter component code that may call back into
 * the host, and the mutex is not recursive.
 */
#include "ServiceHost.h"

#include <ZOR/ZORException.h>

#include "HostHooks.h"
#include "ViewList.h"

namespace ZOR::Host {
namespace {

// The host's own query for the implementation behind the service (never a view).
constexpr ZORUUID kImplementationId{0x5a4f52486f737453ULL, 0x6572766963650001ULL};

// The code of a host request that finds no registration under the name.
constexpr ZORInt32 kNotRegistered = 1;

// Carries the result's code and text into the exception, so a factory's failure reaches the caller
// of instance with its own code.
[[noreturn]] void raise(const ZORResult_19_0& result) {
    ZORSystemException_19 e(result.getCode(), result.toString(0, 1), false);
    e.throwit("ZORException");
}

template <class I>
ZORSmartPointer<I> viewOf(ZORIServiceInterface* service) {
    ZORSmartPointer<I> view;
    view.narrow(service, true);
    return view;
}

}  // namespace

ZORIService ServiceHost::create() {
    return ZORIService((new ServiceHost())->self());
}

// Null for an empty service or one that does not answer the private id. The query counts no
// reference, so the pointer is good only while the caller keeps the service.
ServiceHost* ServiceHost::from(const ZORIService& service) {
    void* out = nullptr;
    if (!service || service.getService()->getInterface(kImplementationId, &out) != 0)
        return nullptr;
    return static_cast<ServiceHost*>(out);
}

ZORInt32 ServiceHost::getInterface(const ZORUUID& iid, void** out) {
    if (HostService::getInterface(iid, out) == 0) return 0;
    // The stored pointer must be a ServiceHost*, the type `from` casts back to: with several
    // bases, a view's address can differ from the object's.
    if (iid != kImplementationId) return 1;
    *out = this;
    return 0;
}

std::string ServiceHost::getServiceName() {
    return "ZOR.Host:ServiceHost";
}

ZORResult_19_0 ServiceHost::registerFactory(
    const std::string& name, bool flag, const std::string& majorVersion,
    const std::string& minorVersion, const std::string& record,
    const ZORSmartPointer<ZORIServiceFactoryInterface>& factory) {
    if (!factory)
        return ZORResult_19_0(Kernel::kRegistrationRefused,
                              "ServiceHost::registerFactory - no factory for " + name);
    const std::lock_guard<std::mutex> guard(m_lock);
    // try_emplace leaves an existing entry as it was, so the first registration wins: a second one
    // for the same name is refused and the first factory stays.
    const auto [entry, fresh] = m_registrations.try_emplace(
        name, Registration{name, flag, majorVersion, minorVersion, record, factory});
    if (!fresh)
        return ZORResult_19_0(Kernel::kRegistrationRefused,
                              "ServiceHost::registerFactory - " + name + " is registered already");
    return {};
}

ZORIService ServiceHost::getService(const std::string& name, ZORResult_19_0& result) {
    // The null pointer tells a request without properties from one whose properties are an empty
    // string.
    return m_services.findService(name, nullptr, result);
}

ZORIService ServiceHost::getService(const std::string& name, const std::string& properties,
                                    ZORResult_19_0& result) {
    return m_services.findService(name, &properties, result);
}

ZORSmartPointer<ZORIServicePublisherInterface> ServiceHost::publisher() {
    return viewOf<ZORIServicePublisherInterface>(self());
}

ZORSmartPointer<ZORIServiceProviderInterface> ServiceHost::provider() {
    return viewOf<ZORIServiceProviderInterface>(self());
}

void ServiceHost::publish(const std::string& name, const ZORIService& service) {
    m_services.publish(name, service);
}

std::vector<ServiceHost::Lookup> ServiceHost::lookups() const {
    return m_services.lookups();
}

// Answers copies in name order, so callers can walk them without the lock and later registrations
// do not show in them.
std::vector<Registration> ServiceHost::registrations() const {
    std::vector<Registration> all;
    const std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& entry : m_registrations) all.push_back(entry.second);
    return all;
}

// The pointer is copied under the lock, so the caller's factory outlasts a concurrent unpublish;
// an unknown name gives an empty one.
ZORSmartPointer<ZORIServiceFactoryInterface> ServiceHost::factory(const std::string& name) const {
    const std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_registrations.find(name);
    return found == m_registrations.end() ? ZORSmartPointer<ZORIServiceFactoryInterface>()
                                          : found->second.factory;
}

// Nothing is kept here: each call asks the factory again, with this host as the provider.
ZORIService ServiceHost::instance(const std::string& name) {
    const ZORSmartPointer<ZORIServiceFactoryInterface> maker = factory(name);
    if (!maker)
        raise(ZORResult_19_0(kNotRegistered,
                             "ServiceHost::instance - no factory is registered for " + name));
    ZORIService made;
    const ZORResult_19_0 result = maker->getServiceInstance(name, provider(), made);
    if (!result.isOk()) raise(result);
    return made;
}

// An unknown name counts as done. A factory that declines keeps its registration and is not
// orphaned; one that agrees is orphaned before its entry goes.
bool ServiceHost::unpublish(const std::string& name) {
    const ZORSmartPointer<ZORIServiceFactoryInterface> maker = factory(name);
    if (!maker) return true;
    if (!maker->checkServiceUnpublish()) return false;
    maker->orphanFactory();
    Registration dropped;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // Searched again because the lock was free during the factory calls and the entry may have
        // gone meanwhile.
        if (auto found = m_registrations.find(name); found != m_registrations.end()) {
            dropped = std::move(found->second);
            m_registrations.erase(found);
        }
    }
    // `dropped` lets go of the factory outside the lock: its end runs the component's code.
    return true;
}

void ServiceHost::clear() {
    std::map<std::string, Registration> dropped;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // The swap empties the registry under the lock; the factories stay held by `dropped`
        // through m_services.clear and are let go on return.
        dropped.swap(m_registrations);
    }
    m_services.clear();
}

}  // namespace ZOR::Host
