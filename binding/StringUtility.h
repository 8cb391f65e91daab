// The kernel's string utility as the component uses it: texts between UnicodeString and 8-bit
// strings (callers pass true: UTF-8), decimal int32 texts (callers pass false) and replacing
// every occurrence of a text.
#pragma once

#include <ZOR/ZORTypes.h>

#include <string>

namespace ZOR::StringUtility {
std::string stringFromUString(const ZORUString& text, bool flag);
ZORUString uStringFromString(const std::string& text, bool flag);
ZORUString ustringFromInt32(const ZORInt32& value, bool flag);
ZORUString& replace(ZORUString& text, const ZORUString& from, const ZORUString& to);
}  // namespace ZOR::StringUtility
