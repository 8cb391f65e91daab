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
    // The decimal text of value: a "-" before a negative one, no separators, no padding.
    // The flag asks for the host's digit grouping, which this kernel does not do.
    ZORUString ustringFromInt32(const ZORInt32& value, bool flag) const;
    // The same decimal text for a 64-bit value, as 8-bit text; the flag as above.
    std::string stringFromInt64(const ZORInt64& value, bool flag) const;
    // The shortest text that reads back as the same value: plain decimal where it is no
    // longer than the exponent form ("0.1", "1.5", "100"), else the exponent form with at
    // least two exponent digits ("1e+20", "1.5e-07"); "inf", "-inf" and "nan" for the
    // values that are no numbers. The flag as above.
    std::string stringFromReal32(const ZORReal32& value, bool flag) const;
    std::string stringFromReal64(const ZORReal64& value, bool flag) const;
    // Every occurrence of `from` in `text` becomes `to`, from left to right; replaced text is
    // not searched again, and an empty `from` changes nothing. Answers `text`.
    ZORUString& replace(ZORUString& text, const ZORUString& from, const ZORUString& to) const;
};

// The kernel's one instance.
StringUtilityInstance_19_0& baseStringUtilityInstance_19_0();

}  // namespace ZOR::StringUtility
