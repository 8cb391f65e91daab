// The object core's two ways of raising: a failed framework result, and a message joined
// from up to five parts. Both raise ZORUserException_19 under the type name "ZORException".
#pragma once

#include <ZOR/ZORResult.h>
#include <ZOR/ZORTypes.h>

namespace ZOR::KAM {

[[noreturn]] void throwOnError(const ZORResult_19_0& result);

// The first part when it is not empty, then one blank before each further non-empty part.
// The blank is added even next to a part that already ends or starts with one.
ZORUString joinMessage(ZORUString p1, ZORUString p2, ZORUString p3, ZORUString p4, ZORUString p5);

[[noreturn]] void throwUserError(ZORUString p1, ZORUString p2 = {}, ZORUString p3 = {},
                                 ZORUString p4 = {}, ZORUString p5 = {});

// Raises the result's text when its code is not 0.
inline void checkResult(const ZORResult_19_0& result) {
    if (result.getCode() != 0) throwOnError(result);
}

}  // namespace ZOR::KAM
