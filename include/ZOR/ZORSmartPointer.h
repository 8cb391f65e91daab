// Counted references to framework services: ZORIService (untyped) and
// ZORSmartPointer<I> (typed by one interface, filled by the checked cast narrow).
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORException.h>
#include <ZOR/ZORIServiceInterface.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace ZOR {

namespace detail {
// Takes the pointer out and leaves null in one atomic step, so of two threads emptying the same
// field only one gets the pointer. Whoever receives it also takes over the reference counted for
// it.
template <class P>
P* exchangeNull(P*& field) noexcept {
    return std::atomic_ref<P*>(field).exchange(nullptr);
}
// The cast's failure: code 2010000000 + r (unsigned arithmetic, the same bits as the
// 32-bit wrap-around sum) and the text chosen by r.
[[noreturn]] inline void throwCastFailure(ZORInt32 r, const std::string& interfaceName) {
    std::string text = "Cast from interface ZOR.ZORIService to " + interfaceName;
    switch (r) {
        case 1:
            text += " failed. Object does not implement the desired interface.";
            break;
        case 2:
            text += " failed. The typecode for the interface could not be loaded";
            break;
        case 3:
            text += " failed. Cannot allocate a version 1 proxy.";
            break;
        case 4:
            text += " failed. Cannot allocate a version 2 proxy.";
            break;
        default: {
            char number[16];
            // The whole r is printed, not the remainder after the division that picks the bridge:
            // 20017 gives 20017 / 10000 = 2 and the text "Internal C++ bridge error=20017", with
            // code 2010020017.
            std::snprintf(number, sizeof number, "%d", r);
            switch (r / 10000) {
                case 1:
                    text += " failed. Internal CORBA bridge error=";
                    break;
                case 2:
                    text += " failed. Internal C++ bridge error=";
                    break;
                case 3:
                    text += " failed. Internal Java bridge error=";
                    break;
                case 4:
                    text += " failed. Internal .NET bridge error=";
                    break;
                case 5:
                    text += " failed. Internal Python bridge error=";
                    break;
                default:
                    text += " failed (error=";
                    break;
            }
            text += number;
            // Closes the bracket that only the default text opens: r = 7 gives "failed (error=7)".
            // Negative values divide to 0 or less and so end here too.
            if (r / 10000 < 1 || r / 10000 > 5) text += ")";
        }
    }
    const auto code = static_cast<ZORInt32>(2010000000u + static_cast<ZORUInt32>(r));
    ZORSystemException_19 e(code, std::move(text), false);
    // This call has to raise, because a return from a [[noreturn]] function is undefined
    // behaviour.
    e.throwit("ZORException");
}
}  // namespace detail

// A non-null m_service stands for exactly one counted reference that this object must give back;
// copies count another, moves hand the existing one over.
class ZORIService {
  public:
    ZORIService() noexcept = default;
    explicit ZORIService(ZORIServiceInterface* service) : m_service(service) {
        if (m_service) m_service->addReference();
    }
    ZORIService(const ZORIService& other) : ZORIService(other.m_service) {}
    ZORIService(ZORIService&& other) noexcept : m_service(detail::exchangeNull(other.m_service)) {}
    ZORIService& operator=(const ZORIService& other) {
        // Assigning the service already held leaves the count alone. This also covers
        // self-assignment, where releasing first could destroy the object about to be kept.
        if (m_service != other.m_service) {
            release();
            m_service = other.m_service;
            if (m_service) m_service->addReference();
        }
        return *this;
    }
    ZORIService& operator=(ZORIService&& other) noexcept {
        if (this != &other) {
            ZORIServiceInterface* taken = detail::exchangeNull(other.m_service);
            other.m_service = m_service;  // other releases what this held
            m_service = taken;
        }
        return *this;
    }
    // A destructor lets nothing out: a release that raises ends the process.
    virtual ~ZORIService() noexcept { release(); }

    // Drops the pointer without lowering the count, so the reference must already belong to
    // someone else or be given back by other means.
    virtual void forgetReference() noexcept { m_service = nullptr; }
    // Accepts any service; no interface check. Overwrites without release.
    virtual void narrow(ZORIServiceInterface* source, bool /*throwOnFailure*/) {
        // Anything still held here would lose its pointer while its reference stayed counted, so
        // the caller releases or moves it away beforehand.
        m_service = source;
        if (m_service) m_service->addReference();
    }

    ZORIServiceInterface* getService() const noexcept { return m_service; }
    bool isEmpty() const noexcept { return m_service == nullptr; }
    explicit operator bool() const noexcept { return m_service != nullptr; }

  protected:
    // The release protocol: hand the reference back, destroy what comes back.
    void release() {
        if (!m_service) return;
        void* released = nullptr;
        m_service->releaseReference(&released);
        // A non-null answer means the last reference went. The void pointer is cast without any
        // address adjustment, so the service must have stored its ReleasedObject address there,
        // not that of another base.
        if (released) static_cast<ReleasedObject*>(released)->destroy();
        m_service = nullptr;
    }

    ZORIServiceInterface* m_service = nullptr;
};

// Replaces the default name and UUID of a smart pointer's interface. The component never
// makes one; a pointer that owns one reads it and frees it.
struct InterfaceNameRecord {
    std::string name;
    ZORUUID uuid;
};

// Keeps two views of one object, the typed m_interface and the inherited m_service, which share a
// single counted reference. The inherited release() clears only m_service, so the methods here
// reset m_interface themselves.
template <class I>
class ZORSmartPointer : public ZORIService {
  public:
    using Interface = I;

    ZORSmartPointer() noexcept = default;
    ZORSmartPointer(const ZORIService& source) {  // NOLINT: implicit by design
        narrow(source.getService(), true);
    }
    // Needs no interface query, since the source has already passed the cast. The name record is
    // not copied, so the new pointer goes by the default name and UUID.
    ZORSmartPointer(const ZORSmartPointer& other) : ZORIService() {
        if (other.m_interface) {
            m_interface = other.m_interface;
            m_service = other.m_interface;
            m_service->addReference();
        }
    }
    ZORSmartPointer(ZORSmartPointer&& other) noexcept {
        m_service = detail::exchangeNull(other.m_service);
        m_interface = detail::exchangeNull(other.m_interface);
    }
    // The base destructor runs after this body and gives back the service reference.
    ~ZORSmartPointer() noexcept override { delete m_record; }

    ZORSmartPointer& operator=(const ZORSmartPointer& other) {
        if (m_interface == other.m_interface) return *this;
        release();
        m_interface = other.m_interface;
        m_service = other.m_interface;
        if (m_service) m_service->addReference();
        return *this;
    }
    ZORSmartPointer& operator=(ZORSmartPointer&& other) noexcept {
        // When both hold the same interface, or both are empty, nothing is exchanged and the
        // source keeps its own reference. Otherwise the source leaves with the old pair and
        // releases it later.
        if (m_interface == other.m_interface) return *this;
        m_interface = std::atomic_ref<I*>(other.m_interface).exchange(m_interface);
        m_service = std::atomic_ref<ZORIServiceInterface*>(other.m_service).exchange(m_service);
        return *this;
    }
    ZORSmartPointer& operator=(const ZORIService& source) {
        // Compares addresses only: the same object reached through another base differs here and
        // simply goes through the cast again.
        if (m_service == source.getService()) return *this;
        return assign(source);
    }
    ZORSmartPointer& assign(const ZORIService& source) {
        // The old reference goes before the cast is tried, so a cast that raises leaves this
        // pointer empty, not with its former value.
        release();
        m_interface = nullptr;
        narrow(source.getService(), true);
        return *this;
    }
    ZORSmartPointer& reset() {
        release();
        m_interface = nullptr;
        return *this;
    }

    void forgetReference() noexcept override {
        m_interface = nullptr;
        m_service = nullptr;
    }

    // The checked cast. Overwrites both pointers without releasing: callers empty first.
    void narrow(ZORIServiceInterface* source, bool throwOnFailure) override {
        if (!source) {
            m_interface = nullptr;
            m_service = nullptr;
            return;
        }
        const ZORUUID& iid = m_record ? m_record->uuid : InterfaceIdentity<I>::uuid;
        void* out = nullptr;
        const ZORInt32 r = source->getInterface(iid, &out);
        if (r == 0) {
            m_interface = static_cast<I*>(out);
            // Set from the typed pointer, not from source, so that counting and releasing go
            // through the same view. The query's answer is taken as uncounted, hence the
            // addReference that follows.
            m_service = m_interface;
            m_service->addReference();
            return;
        }
        if (!throwOnFailure) {
            m_interface = nullptr;
            m_service = nullptr;
            return;
        }
        // Reached before either field is written, so both keep what the caller left in them.
        detail::throwCastFailure(r, getInterfaceName());
    }

    std::string getInterfaceName() const {
        return m_record ? m_record->name : getDefaultInterfaceName();
    }
    static std::string getDefaultInterfaceName() { return std::string(InterfaceIdentity<I>::name); }

    // Not tested for null: test the pointer before using it. The pointer returned by get() carries
    // no reference and is good only while some holder keeps the object alive.
    I* operator->() const noexcept { return m_interface; }
    I* get() const noexcept { return m_interface; }
    // Hides the base's test, which is not virtual: through a ZORIService reference m_service is
    // read instead, so the two fields must be set and cleared together.
    bool isEmpty() const noexcept { return m_interface == nullptr; }
    explicit operator bool() const noexcept { return m_interface != nullptr; }

  protected:
    I* m_interface = nullptr;
    InterfaceNameRecord* m_record = nullptr;
};

}  // namespace ZOR
