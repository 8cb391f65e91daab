// Unsigned numbers as the object core writes them in names and trace lines: lower-case
// hexadecimal digits, no prefix, no leading zeros (zero is "0").
#pragma once

#include <ZOR/ZORTypes.h>

#include <charconv>
#include <string>

namespace ZOR::KAM {

inline std::string hexDigits(ZORUInt64 value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    return std::string(digits, end);
}

}  // namespace ZOR::KAM
