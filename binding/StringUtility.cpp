/*
 * Passes each call on to the string utility instance the kernel hands out, fetched anew every
 * time, with the arguments and the flag unchanged; nothing is cached or checked here.
 */
#include "binding/StringUtility.h"

#include <ZOR/ZORStringUtility.h>

namespace ZOR::StringUtility {
std::string stringFromUString(const ZORUString& text, bool flag) {
    return baseStringUtilityInstance_19_0().stringFromUString(text, flag);
}
ZORUString uStringFromString(const std::string& text, bool flag) {
    return baseStringUtilityInstance_19_0().uStringFromString(text, flag);
}
ZORUString ustringFromInt32(const ZORInt32& value, bool flag) {
    return baseStringUtilityInstance_19_0().ustringFromInt32(value, flag);
}
// The kernel works on the caller's own text, not a copy.
ZORUString& replace(ZORUString& text, const ZORUString& from, const ZORUString& to) {
    return baseStringUtilityInstance_19_0().replace(text, from, to);
}
}  // namespace ZOR::StringUtility
