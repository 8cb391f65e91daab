// A heap service that supports weak references, for tests of whatever holds services
// weakly (records, the proxy cache). It counts with the kernel's weak-reference target and
// ends itself at its last release.
#pragma once

#include <ZOR/ZORWeakReference.h>

#include <atomic>

namespace ZOR::Test {

class WeakTestService : public ZORIWeakReferenceSupportInterface, private ReleasedObject {
  public:
    // A new service held by the answered value alone; *ended is raised when it ends.
    static ZORIService make(std::atomic<int>* ended = nullptr) {
        return ZORIService(new WeakTestService(ended));
    }

    void addReference() override { m_target.addReference(); }
    void releaseReference(void** released) override {
        *released = m_target.releaseReference() ? static_cast<ReleasedObject*>(this) : nullptr;
    }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        if (iid != InterfaceIdentity<ZORIWeakReferenceSupportInterface>::uuid) return 1;
        *out = static_cast<ZORIWeakReferenceSupportInterface*>(this);
        return 0;
    }
    std::string getServiceName() override { return "ZOR.Test:WeakTestService"; }
    ZORInt64 getInstanceID() override { return reinterpret_cast<ZORInt64>(this); }
    ZORWeakControlBlock* getWeakControlBlock() override { return m_target.shareControlBlock(); }

    ZORInt32 referenceCount() const { return m_target.referenceCount(); }

  protected:
    explicit WeakTestService(std::atomic<int>* ended) : m_ended(ended) {}
    virtual ~WeakTestService() {
        if (m_ended) m_ended->fetch_add(1);
    }

  private:
    void destroy() override { delete this; }

    ZORWeakReferenceTarget m_target{this};
    std::atomic<int>* m_ended;
};

}  // namespace ZOR::Test
