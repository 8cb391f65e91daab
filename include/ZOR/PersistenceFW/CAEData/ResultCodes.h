// Result codes of the persistence framework. Code 0 is success; every failure answers a
// non-zero code with a text. Callers rely only on kNothingToList; the other codes sort the
// failures for diagnostics and tests.
#pragma once

#include <ZOR/ZORTypes.h>

namespace ZOR::PersistenceFW::CAEData {

// getChildren and getRelatedList: there is nothing to list (the lists are empty).
inline constexpr ZORInt32 kNothingToList = 2020;

inline constexpr ZORInt32 kNotFound = 2021;         // no such record, attribute, tag, blob
inline constexpr ZORInt32 kInvalidArgument = 2022;  // empty or foreign reference, bad index
inline constexpr ZORInt32 kNotSupported = 2023;     // the record has no such capability
inline constexpr ZORInt32 kTypeMismatch = 2024;     // a value read as another type
inline constexpr ZORInt32 kOutOfRange = 2025;       // a read beyond a blob's bytes
inline constexpr ZORInt32 kRefused = 2026;          // internal attribute, loop, deleted record

}  // namespace ZOR::PersistenceFW::CAEData
