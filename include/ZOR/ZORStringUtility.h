// The kernel's conversion between UnicodeString and 8-bit text, through ICU.
#pragma once

#include <ZOR/ZORTypes.h>

#include <string>

namespace ZOR::StringUtility {

class StringUtilityInstance_19_0 {
  public:
    // With utf8 true the 8-bit side is UTF-8; with false it is the platform's default code
    // page (characters it cannot hold become its substitute character). Ill-formed UTF-8
    // becomes U+FFFD.
    std::string stringFromUString(const ZORUString& text, bool utf8) const;
    ZORUString uStringFromString(const std::string& text, bool utf8) const;
};

// The kernel's one instance.
StringUtilityInstance_19_0& baseStringUtilityInstance_19_0();

}  // namespace ZOR::StringUtility
