#include "component/TypeProvider.h"

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/Util/Units/FloatValue.h>
#include <ZOR/ZORSmartPointer.h>

#include <array>

#include "binding/TypeCodes.h"

namespace ZOR::KAM {
namespace {

// An interface with an identity comes through its cache slot under the identity's UUID; any
// other type through its own getter.
template <class T>
ZORTypeCode_19_0 typeCodeOf() {
    if constexpr (requires { InterfaceIdentity<T>::uuid; })
        return getInterfaceTC<T>();
    else
        return getTC<T>();
}

using Getter = ZORTypeCode_19_0 (*)();

struct Run {
    Getter getter;
    std::size_t entries;
};

constexpr Run kRuns[] = {
#define QUORVEL_TYPE_CODES(Type, entries) {&typeCodeOf<Type>, entries},
#include "component/TypeCodeList.def"
#undef QUORVEL_TYPE_CODES
};

constexpr std::size_t entriesOf(const auto& runs) {
    std::size_t total = 0;
    for (const Run& run : runs) total += run.entries;
    return total;
}
static_assert(entriesOf(kRuns) == kTypeCodeCount, "the list's runs must fill its every entry");

// The getter of every entry, in entry order.
constexpr std::array<Getter, kTypeCodeCount> kEntries = [] {
    std::array<Getter, kTypeCodeCount> entries{};
    std::size_t next = 0;
    for (const Run& run : kRuns)
        for (std::size_t n = 0; n < run.entries; ++n) entries[next++] = run.getter;
    return entries;
}();

}  // namespace

void getComponentTypeCodes(ZORSequence<ZORTypeCode_19_0>& out) {
    out.resize(kTypeCodeCount);
    for (ZORUInt64 index = 0; index < kTypeCodeCount; ++index)
        ZORSequence<ZORTypeCode_19_0>::assignElement(out, index, kEntries[index]());
}

}  // namespace ZOR::KAM
