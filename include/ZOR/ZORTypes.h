// Scalar types of the framework kernel, as every module sees them.
#pragma once

#include <unicode/unistr.h>

#include <cstdint>

namespace ZOR {

using ZORInt8 = signed char;
using ZORUInt8 = unsigned char;
using ZORInt16 = short;
using ZORUInt16 = unsigned short;
using ZORInt32 = int;
using ZORUInt32 = unsigned int;
using ZORInt64 = std::int64_t;
using ZORUInt64 = std::uint64_t;
using ZORReal32 = float;
using ZORReal64 = double;
using ZORBool = bool;
using ZORUString = icu::UnicodeString;

}  // namespace ZOR
