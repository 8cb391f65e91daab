// The kernel's numbering of the service objects it bases: one counter for every kind, so that
// instance numbers grow in the order in which the objects are made, from 1.
#pragma once

#include <ZOR/ZORTypes.h>

namespace ZOR::Kernel {

ZORInt64 nextInstanceID() noexcept;

}  // namespace ZOR::Kernel
