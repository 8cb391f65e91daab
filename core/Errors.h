// The object core's two ways of raising: a failed framework result, and a message joined
// from up to five parts. Both raise ZORUserException_19 under the type name "ZORException".
#pragma once

#include <ZOR/ZORResult.h>
#include <ZOR/ZORTypes.h>

#include <string_view>

#include "binding/TypeCodes.h"

namespace ZOR::KAM {

[[noreturn]] void throwOnError(const ZORResult_19_0& result);

// The first part when it is not empty, then one blank before each further non-empty part.
// The blank is added even next to a part that already ends or starts with one.
ZORUString joinMessage(ZORUString p1, ZORUString p2, ZORUString p3, ZORUString p4, ZORUString p5);

[[noreturn]] void throwUserError(ZORUString p1, ZORUString p2 = {}, ZORUString p3 = {},
                                 ZORUString p4 = {}, ZORUString p5 = {});

// A text that enters through a published operation and is bogus (ICU's mark of a text that
// could not be made) is refused before anything is stored: "<operation>(): Invalid Input!
// The <what> is not a valid text", with " of <key>" after what when a key is given.
[[noreturn]] void throwBogusText(const ZORUString& operation, const char16_t* what,
                                 const ZORUString* key = nullptr);
inline void refuseBogus(const ZORUString& text, const char16_t* operation, const char16_t* what,
                        const ZORUString* key = nullptr) {
    if (text.isBogus()) [[unlikely]]
        throwBogusText(ZORUString(operation), what, key);
}

// What an operation cannot go on without, answered empty by the kernel, the persistence
// framework or the core service: "<operation>(): <missing>".
[[noreturn]] void throwMissing(const char* operation, const ZORUString& missing);
[[noreturn]] void throwWithoutTypeCode(const char* operation, std::string_view typeName);

template <class Handle>
void refuseEmpty(const Handle& handle, const char* operation, const char16_t* missing) {
    if (!handle) [[unlikely]]
        throwMissing(operation, missing);
}

// The type code of T, or "<operation>(): The kernel has no type code for <type name>." while
// the kernel has none; nothing is kept of the refusal, so the next call asks again.
template <class T>
ZORTypeCode_19_0 requireTypeCode(const char* operation) {
    ZORTypeCode_19_0 type = getTC<T>();
    if (!type) [[unlikely]]
        throwWithoutTypeCode(operation, typeCodeName<T>);
    return type;
}

// Raises the result's text when its code is not 0.
inline void checkResult(const ZORResult_19_0& result) {
    if (result.getCode() != 0) throwOnError(result);
}

}  // namespace ZOR::KAM
