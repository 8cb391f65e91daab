#include "process/GlobalProcessData.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "binding/ExceptionRegistration.h"
#include "core/Errors.h"

#define QUORVEL_PROCESS GlobalProcessData
#include "process/ProcessDefinitions.inc"

namespace ZOR::KAM {

namespace {

const ZORUString kOptions = attributeKey(u"Options");
constexpr ZORUInt8 kOptionsFlag = 5;

// The number of elements of a stored array; none when the record holds no array.
ZORUInt64 elementsIn(const ZORDynamicArray<ZORInt32>& array) {
    return array.data() ? array.elementCount() : 0;
}

}  // namespace

void GlobalProcessData::setOptionsElement(ZORUInt32 offset, ZORInt32 value) {
    // The array it would grow into would hold one element more than its unsigned 32-bit
    // offsets can reach.
    if (offset == std::numeric_limits<ZORUInt32>::max())
        throwUserError(
            u"The given element offset for Global Process Data Options array is too large.");
    // A new array in every case: the one read may be shared with whoever else read it.
    const ZORDynamicArray<ZORInt32> stored = getInt32VariableArrayAttribute(kOptions);
    const ZORUInt64 length = elementsIn(stored);
    const ZORUInt64 size = std::max<ZORUInt64>(length, ZORUInt64{offset} + 1);
    std::unique_ptr<ZORInt32[]> data(new ZORInt32[size]());
    std::copy(stored.data(), stored.data() + length, data.get());
    data[offset] = value;
    setInt32VariableArrayAttribute(
        kOptions, adoptElementArray(std::move(data), size, ArrayElementType<ZORInt32>::fallback()));
    markAttributeSet(kOptionsFlag);
}

ZORInt32 GlobalProcessData::getOptionsElement(ZORUInt32 offset) {
    const ZORDynamicArray<ZORInt32> stored = getInt32VariableArrayAttribute(kOptions);
    if (offset >= elementsIn(stored))
        throwUserError(
            u"The given element offset for Global Process Data Options array is "
            u"larger than the array length.");
    return stored.data()[offset];
}

}  // namespace ZOR::KAM
