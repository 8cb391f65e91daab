// The quiet form of the checked cast: a service that does not offer the interface gives an
// empty reference instead of raising.
#pragma once

#include <ZOR/ZORSmartPointer.h>

namespace ZOR::KAM {

template <class I>
ZORSmartPointer<I> narrowQuietly(const ZORIService& source) {
    ZORSmartPointer<I> target;
    target.narrow(source.getService(), false);
    return target;
}

}  // namespace ZOR::KAM
