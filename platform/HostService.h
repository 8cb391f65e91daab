// What every counted service object of the host does alike: its reference count with weak
// references, its instance number, the interface query over its list of views and its end at
// the last release. The first view is the object's identity, the one a made object is handed
// out as; the weak-reference view is always offered.
#pragma once

#include <ZOR/ZORWeakReference.h>

#include "HostHooks.h"
#include "ViewList.h"

namespace ZOR::Host {

template <class First, class... Views>
class HostService : public First,
                    public Views...,
                    public ZORIWeakReferenceSupportInterface,
                    private ReleasedObject,
                    public ZORWeakCounted {
  public:
    void addReference() override { m_count.addReference(); }
    void releaseReference(void** released) override {
        *released = m_count.releaseReference() ? static_cast<ReleasedObject*>(this) : nullptr;
    }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        return ViewList<First, Views..., ZORIWeakReferenceSupportInterface>::find(this, iid, out)
                   ? 0
                   : 1;
    }
    ZORInt64 getInstanceID() override { return m_instanceId; }
    ZORWeakControlBlock* getWeakControlBlock() override { return m_count.shareControlBlock(); }

  protected:
    HostService() : ZORWeakCounted(static_cast<First*>(this)), m_instanceId(newInstanceId()) {}
    virtual ~HostService() = default;
    ZORIServiceInterface* self() { return static_cast<First*>(this); }

  private:
    void destroy() override { delete this; }

    const ZORInt64 m_instanceId;
};

}  // namespace ZOR::Host
