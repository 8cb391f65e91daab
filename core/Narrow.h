// The quiet form of the checked cast: a service that does not offer the interface gives an
// empty reference instead of raising. And the raising cast to an interface known only by its
// UUID and dotted name.
#pragma once

#include <ZOR/ZORSmartPointer.h>

#include <string>

namespace ZOR::KAM {

template <class I>
ZORSmartPointer<I> narrowQuietly(const ZORIService& source) {
    ZORSmartPointer<I> target;
    target.narrow(source.getService(), false);
    return target;
}

// The service's view for iid, counted, as a typed reference would hold it; an empty source
// gives an empty value. A service that refuses the interface raises the cast failure naming
// the interface.
inline ZORIService narrowToInterface(const ZORIService& source, const ZORUUID& iid,
                                     const std::string& interfaceName) {
    if (!source) return {};
    void* view = nullptr;
    const ZORInt32 answer = source.getService()->getInterface(iid, &view);
    if (answer != 0) detail::throwCastFailure(answer, interfaceName);
    return ZORIService(static_cast<ZORIServiceInterface*>(view));
}

}  // namespace ZOR::KAM
