// The framework's unit-carrying value: three integer fields (passed through, no meaning
// here) and the floating value. The empty value has all four fields zero.
#pragma once

#include <ZOR/ZORTypes.h>

namespace ZOR::Util::Units {

struct FloatValue {
    ZORUInt16 unit = 0;
    ZORUInt8 system = 0;
    ZORUInt8 flags = 0;
    ZORReal64 value = 0.0;

    friend bool operator==(const FloatValue&, const FloatValue&) = default;
};

}  // namespace ZOR::Util::Units
