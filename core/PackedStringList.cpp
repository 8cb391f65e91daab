#include "core/PackedStringList.h"

#include <algorithm>
#include <memory>

#include "binding/ExceptionRegistration.h"
#include "core/Errors.h"

namespace ZOR::KAM {

namespace {

ZORDynamicArray<ZORInt32> adopt(std::unique_ptr<ZORInt32[]> buffer, ZORUInt64 count) {
    return adoptElementArray(std::move(buffer), count, ArrayElementType<ZORInt32>::fallback());
}

// The elements an array really holds: none when it has no buffer.
ZORUInt64 elementsOf(const ZORDynamicArray<ZORInt32>& array) {
    return array.data() ? array.elementCount() : 0;
}

}  // namespace

void packStringList(const ZORSequence<ZORUString>& items, ZORUString& text,
                    ZORDynamicArray<ZORInt32>& offsets, ZORDynamicArray<ZORInt32>& lengths) {
    for (const ZORUString& item : items) refusePackedItem(item);
    const ZORUInt64 n = items.length();
    std::unique_ptr<ZORInt32[]> starts(new ZORInt32[n]);
    std::unique_ptr<ZORInt32[]> sizes(new ZORInt32[n]);
    ZORUInt64 i = 0;
    for (const ZORUString& item : items) {
        // Items ab and cde packed into an empty text give starts 0 and 2 and sizes 2 and 3.
        starts[i] = text.length();
        sizes[i] = item.length();
        text.append(item);
        ++i;
    }
    offsets = adopt(std::move(starts), n);
    lengths = adopt(std::move(sizes), n);
}

void refusePackedItem(const ZORUString& item) {
    refuseBogus(item, u"KAMDynamicObject::packStringList", u"item of the list");
}

ZORSequence<ZORUString> unpackStringList(const ZORUString& text,
                                         const ZORDynamicArray<ZORInt32>& offsets,
                                         const ZORDynamicArray<ZORInt32>& lengths) {
    ZORSequence<ZORUString> items;
    const ZORUInt64 count = elementsOf(offsets);
    const ZORUInt64 lengthCount = elementsOf(lengths);
    const ZORInt32 end = text.length();
    for (ZORUInt64 i = 0; i < count; ++i) {
        if (i >= lengthCount) {
            items.append(ZORUString());
            continue;
        }
        // Every bound is taken between 0 and the text's length, so no sum can overflow.
        const ZORInt32 start = std::clamp(offsets.data()[i], ZORInt32{0}, end);
        // The start already lies within the text, so the upper bound cannot be negative. With end
        // 5, start 3 and a stored length of 9, the result is 2.
        const ZORInt32 length = std::clamp(lengths.data()[i], ZORInt32{0}, end - start);
        items.append(ZORUString(text, start, length));
    }
    return items;
}

}  // namespace ZOR::KAM
