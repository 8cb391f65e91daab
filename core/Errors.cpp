#include "core/Errors.h"

#include <ZOR/ZORException.h>

#include "binding/ExceptionRegistration.h"
#include "binding/StringUtility.h"

namespace ZOR::KAM {

void throwOnError(const ZORResult_19_0& result) {
    ZORUserException_19 e(result.toString(0, true), false);
    e.throwit("ZORException");
}

ZORUString joinMessage(ZORUString p1, ZORUString p2, ZORUString p3, ZORUString p4, ZORUString p5) {
    ZORUString text = p1;
    // Empty parts leave no double blank: "a", "", "b" gives "a b", while an empty first part
    // before "x" gives " x".
    for (const ZORUString* part : {&p2, &p3, &p4, &p5})
        if (!part->isEmpty()) text.append(u' ').append(*part);
    return text;
}

void throwUserError(ZORUString p1, ZORUString p2, ZORUString p3, ZORUString p4, ZORUString p5) {
    ZORUserException_19 e(
        StringUtility::stringFromUString(
            joinMessage(std::move(p1), std::move(p2), std::move(p3), std::move(p4), std::move(p5)),
            true),
        false);
    e.throwit("ZORException");
}

void throwMissing(const char* operation, const ZORUString& missing) {
    throwUserError(ZORUString::fromUTF8(operation) + u"(): " + missing);
}

void throwWithoutTypeCode(const char* operation, std::string_view typeName) {
    throwMissing(operation, u"The kernel has no type code for " +
                                ZORUString::fromUTF8(std::string(typeName)) + u".");
}

void throwBogusText(const ZORUString& operation, const char16_t* what, const ZORUString* key) {
    ZORUString text = operation + u"(): Invalid Input! The " + what;
    if (key) text += u" of " + *key;
    throwUserError(text + u" is not a valid text");
}

}  // namespace ZOR::KAM
