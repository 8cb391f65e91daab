// The type codes of the component's types, as every tie hands them to the framework.
#pragma once

#include <ZOR/ZORSequence.h>
#include <ZOR/ZORTypeCode.h>

#include <cstddef>

namespace ZOR::KAM {

inline constexpr std::size_t kTypeCodeCount = 212;

// Makes out's storage its own, sets its length to kTypeCodeCount and stores the list's type
// codes in order. A type code that the kernel cannot give now is an empty entry; the next call
// asks for it again. Takes no lock and keeps nothing but the type-code cache slots.
void getComponentTypeCodes(ZORSequence<ZORTypeCode_19_0>& out);

}  // namespace ZOR::KAM
