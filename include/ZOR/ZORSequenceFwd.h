// Forward declaration of the framework's sequence and the names of the kernel's
// sequence types.
#pragma once

#include <ZOR/ZORTypes.h>

namespace ZOR {

template <class T>
class ZORSequence;

using ZORInt8Sequence = ZORSequence<ZORInt8>;
using ZORUInt8Sequence = ZORSequence<ZORUInt8>;
using ZORInt16Sequence = ZORSequence<ZORInt16>;
using ZORUInt16Sequence = ZORSequence<ZORUInt16>;
using ZORInt32Sequence = ZORSequence<ZORInt32>;
using ZORUInt32Sequence = ZORSequence<ZORUInt32>;
using ZORInt64Sequence = ZORSequence<ZORInt64>;
using ZORUInt64Sequence = ZORSequence<ZORUInt64>;
using ZORReal32Sequence = ZORSequence<ZORReal32>;
using ZORReal64Sequence = ZORSequence<ZORReal64>;
using ZORBoolSequence = ZORSequence<ZORBool>;
using ZORUStringSequence = ZORSequence<ZORUString>;

}  // namespace ZOR
