// UnicodeString to 8-bit text, through the kernel's string utility. Callers pass true.
#pragma once

#include <ZOR/ZORTypes.h>

#include <string>

namespace ZOR::StringUtility {
std::string stringFromUString(const ZORUString& text, bool flag);
}  // namespace ZOR::StringUtility
