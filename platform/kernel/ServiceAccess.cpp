#include <ZOR/ZORServiceAccess_19_0.h>

#include <atomic>

#include "FactoryAccess.h"
#include "InstanceNumbers.h"

namespace ZOR {
namespace {

// The interface query an object of the object model sends once it has attached its tie to
// its record, together with the reference it counted for that attachment.
constexpr ZORUUID kAttachId{0x502ec472598d3022ULL, 0x86436f0150af342eULL};

}  // namespace

ZORServiceAccess_19_0::ZORServiceAccess_19_0(ZORIFactoryAccess* access, bool /*factoryService*/)
    : ZORWeakCounted(static_cast<ZORIServiceAccess*>(this)),
      m_access(access),
      m_instanceID(Kernel::nextInstanceID()) {
    // Paired with letGo() in the destructor; the context counts on exactly one call of each per
    // object.
    if (m_access) m_access->keep();
}

ZORServiceAccess_19_0::~ZORServiceAccess_19_0() {
    if (m_access && !m_endingInDestroy) m_access->letGo();
}

void ZORServiceAccess_19_0::addReference() {
    m_count.addReference();
}

void ZORServiceAccess_19_0::releaseReference(void** released) {
    if (!m_count.releaseReference()) return;
    // Without a place to hand the object back, the release completes the end itself.
    if (released)
        *released = static_cast<ReleasedObject*>(this);
    else
        destroy();
}

void ZORServiceAccess_19_0::destroy() {
    // The deleting destructor is the component's code. Letting go of the context may be what
    // allows the component's library to unload, so that waits until the destructor has
    // returned here, into the kernel.
    ZORIFactoryAccess* const access = m_access;
    m_endingInDestroy = true;
    delete this;
    if (access) access->letGo();
}

// Drops a count without looking at whether it was the last, so it never destroys the object. Use
// it only while another reference is sure to exist.
void ZORServiceAccess_19_0::giveBack() {
    m_count.releaseReference();
}

// Answers 0 for a known identity and 1 otherwise. Only the weak reference query writes *out, and
// it counts no reference for the caller.
ZORInt32 ZORServiceAccess_19_0::getInterface(const ZORUUID& iid, void** out) {
    if (iid == InterfaceIdentity<ZORIWeakReferenceSupportInterface>::uuid) {
        *out = static_cast<ZORIWeakReferenceSupportInterface*>(this);
        return 0;
    }
    if (iid == kAttachId) {
        // Never the last reference: the object attaches while its tie still holds one.
        giveBack();
        return 0;
    }
    return 1;
}

ZORInt64 ZORServiceAccess_19_0::getInstanceID() {
    return m_instanceID;
}

ZORWeakControlBlock* ZORServiceAccess_19_0::getWeakControlBlock() {
    return m_count.shareControlBlock();
}

ZORIService ZORServiceAccess_19_0::getService(const std::string& name, ZORResult_19_0& result) {
    if (!m_access) {
        result = ZORResult_19_0(Kernel::kServiceNotFound);
        return {};
    }
    return m_access->findService(name, nullptr, result);
}

ZORIService ZORServiceAccess_19_0::getService(const std::string& name,
                                              const std::string& properties,
                                              ZORResult_19_0& result) {
    if (!m_access) {
        result = ZORResult_19_0(Kernel::kServiceNotFound);
        return {};
    }
    // A named copy, because the context receives its address. The pointer is non-null even for
    // empty properties, which keeps this lookup distinct from one without properties.
    const std::string sent = lookupProperties(properties);
    return m_access->findService(name, &sent, result);
}

ZORIService ZORServiceAccess_19_0::getService(const std::string& name,
                                              const std::string& properties) {
    ZORResult_19_0 ignored;
    // The qualified name binds to this class's version, even where a derived class overrides the
    // three-argument lookup.
    return ZORServiceAccess_19_0::getService(name, properties, ignored);
}

std::string ZORServiceAccess_19_0::lookupProperties(const std::string& properties) {
    return properties;
}

void* ZORServiceAccess_19_0::getImplementation() {
    return nullptr;
}

ZORIService ZORServiceAccess_19_0::getZORIService() {
    return ZORIService(static_cast<ZORIServiceAccess*>(this));
}

ZORSmartPointer<ZORIServiceProviderInterface> ZORServiceAccess_19_0::getZORIServiceProvider() {
    return m_access ? m_access->serviceProvider() : ZORSmartPointer<ZORIServiceProviderInterface>();
}

ZORSmartPointer<ZORIServicePublisherInterface> ZORServiceAccess_19_0::getZORIServicePublisher() {
    return m_access ? m_access->servicePublisher()
                    : ZORSmartPointer<ZORIServicePublisherInterface>();
}

ZORSmartPointer<ZORIServiceFactoryInterface> ZORServiceAccess_19_0::getZORIServiceFactory() {
    return m_access ? m_access->serviceFactory() : ZORSmartPointer<ZORIServiceFactoryInterface>();
}

ZORIFactoryAccess* ZORServiceAccess_19_0::getFactoryAccess() {
    return m_access;
}

void ZORServiceAccess_19_0::addNewProvider(
    const ZORSmartPointer<ZORIServiceProviderInterface>& provider) {
    if (m_access) m_access->addProvider(provider);
}

ZORInt32 ZORServiceAccess_19_0::compareReferenceCount(ZORInt32 value) {
    // Gives a difference, not a yes or no: 0 means equal, and a count of 3 compared with 1 gives
    // 2. Other threads may change the count right after it is read.
    return m_count.referenceCount() - value;
}

ZORResult_19_0 ZORServiceAccess_19_0::trackObject() {
    if (m_access) m_access->track(static_cast<ZORIServiceAccess*>(this));
    return ZORResult_19_0(0);
}

namespace Kernel {

void ServiceTable::publish(const std::string& name, const ZORIService& service) {
    ZORIService old;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        ZORIService& slot = m_services[name];
        // Releasing the old service can run its destructor, and if that called back into the table
        // under the lock, the non-recursive mutex would deadlock.
        old = std::move(slot);
        slot = service;
    }
    // `old` lets go of the replaced service outside the lock.
}

void ServiceTable::clear() {
    std::map<std::string, ZORIService> services;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // Swapping empties the table under the lock, while the services themselves are released
        // when the local map goes out of scope after it.
        services.swap(m_services);
    }
}

std::vector<ServiceTable::Lookup> ServiceTable::lookups() const {
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_lookups;
}

std::vector<ZORIServiceInterface*> ServiceTable::tracked() const {
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_tracked;
}

ZORIService ServiceTable::findService(const std::string& name, const std::string* properties,
                                      ZORResult_19_0& result) {
    const std::lock_guard<std::mutex> guard(m_lock);
    // Logged before the search, so failed lookups appear in the log too.
    m_lookups.push_back({name, properties != nullptr, properties ? *properties : std::string()});
    const auto found = m_services.find(name);
    if (found == m_services.end()) {
        result = ZORResult_19_0(kServiceNotFound);
        return {};
    }
    result = ZORResult_19_0(0);
    // The copy is made while the lock is held, so a concurrent publish() or clear() can't remove
    // the service midway.
    return found->second;
}

void ServiceTable::track(ZORIServiceInterface* service) {
    const std::lock_guard<std::mutex> guard(m_lock);
    // Stores a plain pointer without a reference, so an entry doesn't keep its object alive.
    m_tracked.push_back(service);
}

}  // namespace Kernel
}  // namespace ZOR
