// What the four kinds of tie share. A tie joins the framework's service machinery to exactly
// one implementation object: it derives first from QuorvelCommon, then from its views in
// order (each view one more interface table of the same service), and owns the
// implementation, which it makes once its bases stand and destroys before they go. The
// implementation lives inside the tie's own storage: one allocation for both, and the lines
// a call touches on the tie and on the object it reaches lie together.
//
// Every view shares the one reference count, instance number and service name of the
// kernel's base. The tie's own interface query answers the implementation for the
// raw-implementation UUID, then each view that carries the interface asked for, then hands
// the query to the kernel's base.
#pragma once

#include <ZOR/ZORIServiceInfoInterface.h>
#include <ZOR/ZORITypeProviderInterface.h>

#include <atomic>
#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "component/ComponentInfo.h"
#include "component/QuorvelCommon.h"
#include "component/TypeProvider.h"
#include "core/Errors.h"
#include "core/ServiceIdentity.h"

namespace ZOR::KAM {

// The name a tie of the implementation class serves under: "ZOR.KAM.Quorvel:<Class>".
template <class Impl>
struct ServiceName;
#define QUORVEL_SERVICE_NAME(Class)                                                  \
    template <>                                                                      \
    struct ServiceName<Class> {                                                      \
        static constexpr std::string_view value{QUORVEL_SERVICE_NAME_PREFIX #Class}; \
    };

// A view whose operations the tie's implementation answers: the base of every forwarder.
template <class Tie, class I>
class ForwardingView : public I {
  protected:
    decltype(auto) impl() { return static_cast<Tie&>(*this).implementation(); }
    ~ForwardingView() = default;
};

// One forwarder: the operation of the same name (or of the name target) on the
// implementation, arguments and result passed on unchanged; nothing checked, converted or
// caught.
#define QUORVEL_FORWARD_TO(R, name, params, target, args) \
    R name params override {                              \
        return this->impl().target args;                  \
    }
#define QUORVEL_FORWARD(R, name, params, args) QUORVEL_FORWARD_TO(R, name, params, name, args)

// The type codes of the component's types: one list, whichever tie is asked.
class TypeProviderView : public Framework::Scripting::ZORITypeProviderInterface {
  public:
    static bool answers(const ZORUUID& iid) {
        return iid == InterfaceIdentity<Framework::Scripting::ZORITypeProviderInterface>::uuid;
    }
    void getTypeCodes(ZORSequence<ZORTypeCode_19_0>& types) override {
        getComponentTypeCodes(types);
    }

  protected:
    ~TypeProviderView() = default;
};

// The component's facts by key, from the one table behind ZOR_Comp_Info, whichever tie is
// asked; the fixed operations ask getServiceInfo with their keys. A key the table does not
// hold is no failure: its answer is the empty text, with code 0 like every other.
class ServiceInfoView : public Framework::ZORIServiceInfoInterface {
  public:
    static bool answers(const ZORUUID& iid) {
        return iid == InterfaceIdentity<Framework::ZORIServiceInfoInterface>::uuid;
    }
    // The answer is complete before value changes, so key and value may be one string.
    ZORResult_19_0 getServiceInfo(const std::string& key, std::string& value) override {
        value = getComponentInfo(key);
        return ZORResult_19_0(0);
    }
#define QUORVEL_FIXED_SERVICE_INFO(name, key)          \
    ZORResult_19_0 name(std::string& value) override { \
        return getServiceInfo(key, value);             \
    }
    QUORVEL_FIXED_SERVICE_INFO(getMajorVersion, "MajorVersion")
    QUORVEL_FIXED_SERVICE_INFO(getMinorVersion, "MinorVersion")
    QUORVEL_FIXED_SERVICE_INFO(getBuildNumber, "BuildNumber")
    QUORVEL_FIXED_SERVICE_INFO(getKernelMajorVersion, "KernelMajorVersion")
    QUORVEL_FIXED_SERVICE_INFO(getKernelMinorVersion, "KernelMinorVersion")
    QUORVEL_FIXED_SERVICE_INFO(getBuildDate, "BuildDate")
    QUORVEL_FIXED_SERVICE_INFO(getBuildTime, "BuildTime")
    QUORVEL_FIXED_SERVICE_INFO(getPlatform, "Platform")
    QUORVEL_FIXED_SERVICE_INFO(getName, "Name")
#undef QUORVEL_FIXED_SERVICE_INFO

  protected:
    ~ServiceInfoView() = default;
};

template <class Impl, class... Views>
class TieCore : public QuorvelCommon, public Views... {
  public:
    using Implementation = Impl;

    // The root operations of every view: the kernel base's, on its one count.
    void addReference() override { ZORServiceAccess_19_0::addReference(); }
    void releaseReference(void** released) override {
        ZORServiceAccess_19_0::releaseReference(released);
    }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        if (void* view = ownView(iid)) {
            *out = view;
            return 0;
        }
        return ZORServiceAccess_19_0::getInterface(iid, out);
    }
    std::string getServiceName() override { return std::string(ServiceName<Impl>::value); }
    ZORInt64 getInstanceID() override { return ZORServiceAccess_19_0::getInstanceID(); }

    // The implementation is published once it is whole: a thread that sees the pointer sees
    // the object it points to.
    void* getImplementation() override { return m_impl.load(std::memory_order_acquire); }

    // What the forwarders call. While the implementation is being made there is none yet,
    // and after a making that failed there never is: a call that reaches the tie then raises
    // instead of going through nothing.
    Impl& implementation() {
        Impl* const impl = m_impl.load(std::memory_order_acquire);
        if (!impl) [[unlikely]]
            unavailable();
        return *impl;
    }

  protected:
    // A tie starts with one reference counted, its maker's (newTie), held through the making:
    // whatever a call on the tie takes and lets go of meanwhile cannot end it, and whoever
    // still holds a reference when the making fails keeps the tie until its own release.
    TieCore(ZORIFactoryAccess* access, bool factoryService)
        : QuorvelCommon(access, factoryService) {
        ZORServiceAccess_19_0::addReference();
    }
    ~TieCore() override = default;

    // Makes the implementation with the tie as its first argument. Called by the most derived
    // tie's constructor, so that the implementation's calls on its tie reach the whole tie.
    // What the making raises is kept for the maker, who raises it once it holds the tie.
    template <class... A>
    void build(A&&... args) {
        try {
            m_impl.store(::new (static_cast<void*>(m_storage)) Impl(this, std::forward<A>(args)...),
                         std::memory_order_release);
        } catch (...) {
            m_failure = std::current_exception();
            m_failed.store(true, std::memory_order_release);
        }
    }
    bool built() const { return m_impl.load(std::memory_order_acquire) != nullptr; }
    // Destroys the implementation while every base of the tie still stands. The pointer stays
    // as it was while the implementation's destructor runs, which may still use its tie; once
    // the implementation is gone nothing in the tie's own ending may reach it.
    void tearDown() {
        if (Impl* const impl = m_impl.load(std::memory_order_acquire)) {
            impl->~Impl();
            m_impl.store(nullptr, std::memory_order_release);
        }
    }

    // The tie's own answer to a query, or null: the implementation (once there is one), then
    // the views in the order of the bases.
    void* ownView(const ZORUUID& iid) {
        if (iid == kRawImplementationId) return m_impl.load(std::memory_order_acquire);
        void* view = nullptr;
        ((view = viewFor<Views>(iid)) || ...);
        return view;
    }

  private:
    template <class Tie, class... A>
    friend ZORIService newTie(ZORIFactoryAccess* access, const A&... args);

    // The maker's reference, handed over to the value answered; a failed making raises its
    // error instead, and the value's release as it unwinds is the maker's last word on the
    // tie: it ends there, or at the release of whoever else still holds it.
    ZORIService handOver() {
        ZORIService made(static_cast<ZORIQuorvelServiceAccess*>(this));
        ZORServiceAccess_19_0::releaseReference(nullptr);  // never the last: `made` holds one
        if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
        return made;
    }

    [[noreturn]] void unavailable() const {
        const ZORUString name = ZORUString::fromUTF8(std::string(ServiceName<Impl>::value));
        if (m_failed.load(std::memory_order_acquire))
            throwUserError(name, u"could not be made; its operations are not available");
        throwUserError(name, u"is still being made; its operations are not available yet");
    }

    template <class V>
    void* viewFor(const ZORUUID& iid) {
        if constexpr (requires { V::answers(iid); })
            return V::answers(iid) ? static_cast<V*>(this) : nullptr;
        else
            return nullptr;
    }

    std::atomic<Impl*> m_impl{nullptr};
    std::atomic<bool> m_failed{false};
    std::exception_ptr m_failure;  // the maker's alone: written while it makes, read after
    // Where the implementation is made; it holds one only while m_impl points at it.
    alignas(Impl) std::byte m_storage[sizeof(Impl)];
};

// A new tie made with access and args, handed out in a value that holds the one reference the
// value counts. A tie whose making raises is given up by its maker, and the error passes on.
template <class Tie, class... A>
ZORIService newTie(ZORIFactoryAccess* access, const A&... args) {
    return (new Tie(access, args...))->handOver();
}

}  // namespace ZOR::KAM
