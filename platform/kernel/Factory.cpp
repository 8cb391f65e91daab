#include <ZOR/ZORFactory_19_0.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <typeinfo>

#include "FactoryAccess.h"
#include "InstanceNumbers.h"
#include "KernelHost.h"

namespace ZOR {
namespace {

// The kernel's own query for the factory base behind a factory's service value (never a
// view: the host reaches the factory's properties through it).
constexpr ZORUUID kFactoryBaseId{0x5a4f52466163746fULL, 0x7279426173650001ULL};

template <class I>
ZORSmartPointer<I> quietly(const ZORIService& service) {
    ZORSmartPointer<I> view;
    view.narrow(service.getService(), false);
    return view;
}

// Every factory from the end of its registration until its end is over, for the loader to ask
// whether one of a library still lives. A factory that is ending carries the library of its
// own type, read while it was still whole: its deleting destructor, the component's code,
// runs while it stays on the list.
struct LiveFactory {
    const ZORFactory_19_0* factory;
    const void* endingIn;
};
struct LiveFactories {
    std::mutex lock;
    std::vector<LiveFactory> factories;
};
LiveFactories& liveFactories() {
    static LiveFactories* live = new LiveFactories;  // for the whole process
    return *live;
}

// The load address of the shared object that `address` lies in; null for none.
const void* objectBase(const void* address) {
    Dl_info info{};
    return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

[[noreturn]] void raise(ZORInt32 code, std::string text) {
    ZORSystemException_19 e(code, std::move(text), false);
    e.throwit("ZORException");
}

// The context of one instance and of every service object made in it. Its lookups go to
// the providers in the order they were added; it lives while a service object made in it
// (or the making itself) holds it, and keeps its factory alive for that long. Every hold is
// counted in `live` as well, the count of its factory's instances together.
class InstanceAccess final : public ZORIFactoryAccess {
  public:
    InstanceAccess(const ZORSmartPointer<ZORIServiceFactoryInterface>& factory,
                   const ZORWeakReference& publisher,
                   const ZORSmartPointer<ZORIServiceProviderInterface>& provider,
                   std::shared_ptr<std::atomic<ZORInt32>> live)
        : m_factory(factory), m_publisher(publisher), m_live(std::move(live)) {
        if (provider) m_providers.push_back(provider);
    }

    ZORIService findService(const std::string& name, const std::string* properties,
                            ZORResult_19_0& result) override {
        result = ZORResult_19_0(Kernel::kServiceNotFound);
        for (const auto& provider : providers()) {
            ZORIService found = properties ? provider->getService(name, *properties, result)
                                           : provider->getService(name, result);
            if (found) return found;
        }
        return {};
    }
    ZORSmartPointer<ZORIServiceProviderInterface> serviceProvider() override {
        const auto all = providers();
        return all.empty() ? ZORSmartPointer<ZORIServiceProviderInterface>() : all.front();
    }
    ZORSmartPointer<ZORIServicePublisherInterface> servicePublisher() override {
        return quietly<ZORIServicePublisherInterface>(m_publisher.lock());
    }
    ZORSmartPointer<ZORIServiceFactoryInterface> serviceFactory() override { return m_factory; }
    void addProvider(const ZORSmartPointer<ZORIServiceProviderInterface>& provider) override {
        if (!provider) return;
        const std::lock_guard<std::mutex> guard(m_lock);
        m_providers.push_back(provider);
    }
    // Every service object made here holds back the factory's unpublishing while it lives;
    // being tracked adds nothing to that.
    void track(ZORIServiceInterface*) override {}
    void keep() override {
        m_live->fetch_add(1, std::memory_order_relaxed);
        m_holders.fetch_add(1, std::memory_order_relaxed);
    }
    void letGo() override {
        m_live->fetch_sub(1, std::memory_order_release);
        if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

  private:
    ~InstanceAccess() = default;

    // A copy, so that no provider runs under the lock.
    std::vector<ZORSmartPointer<ZORIServiceProviderInterface>> providers() {
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_providers;
    }

    const ZORSmartPointer<ZORIServiceFactoryInterface> m_factory;
    const ZORWeakReference m_publisher;
    const std::shared_ptr<std::atomic<ZORInt32>> m_live;
    std::atomic<ZORInt32> m_holders{0};
    std::mutex m_lock;
    std::vector<ZORSmartPointer<ZORIServiceProviderInterface>> m_providers;
};

// Holds an instance's access while its service object is being made, so that an access in
// which nothing was made (or whose making failed) ends too.
class AccessHold {
  public:
    explicit AccessHold(InstanceAccess* access) : m_access(access) { m_access->keep(); }
    ~AccessHold() { m_access->letGo(); }
    AccessHold(const AccessHold&) = delete;
    AccessHold& operator=(const AccessHold&) = delete;

  private:
    InstanceAccess* m_access;
};

}  // namespace

ZORFactory_19_0::ZORFactory_19_0(const ZORSmartPointer<ZORIServicePublisherInterface>& publisher,
                                 const std::string& name, bool flag,
                                 const std::string& majorVersion, const std::string& minorVersion,
                                 const std::string& record)
    : m_name(name), m_instanceID(Kernel::nextInstanceID()), m_publisher(publisher) {
    if (!publisher)
        raise(Kernel::kRegistrationRefused,
              "ZORFactory_19_0: no publisher to register the factory of " + name + " with");
    // The reference handed to the publisher is the factory's first; while it is handed over
    // the factory holds one of its own, so that a refusal does not end it half-made.
    m_count.store(1, std::memory_order_relaxed);
    ZORResult_19_0 result;
    {
        ZORSmartPointer<ZORIServiceFactoryInterface> self;
        self.narrow(static_cast<ZORIServiceFactoryInterface*>(this), true);
        result = publisher->registerFactory(name, flag, majorVersion, minorVersion, record, self);
    }
    m_count.fetch_sub(1, std::memory_order_acq_rel);
    if (!result.isOk())
        raise(result.getCode(), "ZORFactory_19_0: the publisher refused the factory of " + name +
                                    ": " + result.toString(0, 1));
    LiveFactories& live = liveFactories();
    const std::lock_guard<std::mutex> guard(live.lock);
    live.factories.push_back({this, nullptr});
}

// A factory ended other than by its last release leaves the list here.
ZORFactory_19_0::~ZORFactory_19_0() {
    LiveFactories& live = liveFactories();
    const std::lock_guard<std::mutex> guard(live.lock);
    std::erase_if(live.factories,
                  [&](const LiveFactory& f) { return f.factory == this && !f.endingIn; });
}

void ZORFactory_19_0::addReference() {
    m_count.fetch_add(1, std::memory_order_relaxed);
}

void ZORFactory_19_0::releaseReference(void** released) {
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (released)
        *released = static_cast<ReleasedObject*>(this);
    else
        destroy();
}

void ZORFactory_19_0::destroy() {
    LiveFactories& live = liveFactories();
    const void* library = nullptr;
    {
        const std::lock_guard<std::mutex> guard(live.lock);
        const auto mine =
            std::find_if(live.factories.begin(), live.factories.end(),
                         [&](const LiveFactory& f) { return f.factory == this && !f.endingIn; });
        if (mine != live.factories.end()) library = mine->endingIn = objectBase(&typeid(*this));
    }
    const auto self = reinterpret_cast<std::uintptr_t>(this);
    delete this;
    // Only now, back in the kernel, may the loader find the library free of this factory.
    if (!library) return;
    const std::lock_guard<std::mutex> guard(live.lock);
    const auto mine =
        std::find_if(live.factories.begin(), live.factories.end(), [&](const LiveFactory& f) {
            return reinterpret_cast<std::uintptr_t>(f.factory) == self && f.endingIn == library;
        });
    if (mine != live.factories.end()) live.factories.erase(mine);
}

ZORInt32 ZORFactory_19_0::getInterface(const ZORUUID& iid, void** out) {
    if (iid == InterfaceIdentity<ZORIServiceFactoryInterface>::uuid) {
        *out = static_cast<ZORIServiceFactoryInterface*>(this);
        return 0;
    }
    if (iid == kFactoryBaseId) {
        *out = this;
        return 0;
    }
    return 1;
}

ZORInt64 ZORFactory_19_0::getInstanceID() {
    return m_instanceID;
}

ZORResult_19_0 ZORFactory_19_0::getServiceInstance(
    const std::string& name, const ZORSmartPointer<ZORIServiceProviderInterface>& provider,
    ZORIService& service) {
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_orphaned)
            return ZORResult_19_0(
                Kernel::kFactoryOrphaned,
                "ZORFactory_19_0::getServiceInstance - the factory of " + m_name + " is orphaned");
    }
    if (name != m_name)
        return ZORResult_19_0(Kernel::kServiceNotFound,
                              "ZORFactory_19_0::getServiceInstance - the factory of " + m_name +
                                  " makes no service " + name);
    ZORSmartPointer<ZORIServiceFactoryInterface> self;
    self.narrow(static_cast<ZORIServiceFactoryInterface*>(this), true);
    auto* const access = new InstanceAccess(self, m_publisher, provider, m_liveObjects);
    const AccessHold hold(access);
    ZORIServiceInterface* const made = createServiceObject(access);
    if (!made)
        return ZORResult_19_0(
            Kernel::kNoServiceObject,
            "ZORFactory_19_0::getServiceInstance - the component made no " + name);
    service = ZORIService(made);
    return {};
}

ZORResult_19_0 ZORFactory_19_0::orphanFactory() {
    const std::lock_guard<std::mutex> guard(m_lock);
    m_orphaned = true;
    return {};
}

bool ZORFactory_19_0::checkServiceUnpublish() {
    return m_liveObjects->load(std::memory_order_acquire) == 0;
}

bool Kernel::factoryLivesIn(const void* code) {
    const void* const library = objectBase(code);
    if (!library) return false;
    LiveFactories& live = liveFactories();
    const std::lock_guard<std::mutex> guard(live.lock);
    // A factory's own type, the component's class, is described in the component's library.
    return std::any_of(live.factories.begin(), live.factories.end(), [&](const LiveFactory& f) {
        return (f.endingIn ? f.endingIn : objectBase(&typeid(*f.factory))) == library;
    });
}

ZORFactory_19_0* Kernel::factoryBehind(const ZORIService& service) {
    void* out = nullptr;
    if (!service || service.getService()->getInterface(kFactoryBaseId, &out) != 0) return nullptr;
    return static_cast<ZORFactory_19_0*>(out);
}

}  // namespace ZOR
