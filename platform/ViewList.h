// The host's service objects answer interface queries from one list of their views: the
// comparison with each view's UUID and the cast to it are written once.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORUUID.h>

namespace ZOR::Host {

template <class... Views>
struct ViewList {
    // Writes the view of impl answering iid to *out and answers true; false (and *out
    // untouched) when no view of the list answers it.
    template <class Impl>
    static bool find(Impl* impl, const ZORUUID& iid, void** out) {
        return ((iid == InterfaceIdentity<Views>::uuid ? (*out = static_cast<Views*>(impl), true)
                                                       : false) ||
                ...);
    }
};

}  // namespace ZOR::Host
