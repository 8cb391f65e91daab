// A list of strings as the record keeps it: the items end to end in one text, and where each
// item starts and how long it is, both counted in UTF-16 code units.
#pragma once

#include <ZOR/ZORDynamicArray.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORTypes.h>

namespace ZOR::KAM {

// Appends every item to `text` (an empty text is what the callers hand in; offsets count from
// the text's current end) and replaces `offsets` and `lengths` by new arrays with one
// element per item. A bogus item is refused (refusePackedItem) before anything changes.
void packStringList(const ZORSequence<ZORUString>& items, ZORUString& text,
                    ZORDynamicArray<ZORInt32>& offsets, ZORDynamicArray<ZORInt32>& lengths);

// A user error naming the packing when item is bogus: it would be packed as an empty item.
void refusePackedItem(const ZORUString& item);

// One item per offset. The numbers come from stored data and are not trusted: a start
// outside the text is moved to its nearer end, a negative length counts as 0, a length past
// the end stops there, and an offset without a length gives the empty item.
ZORSequence<ZORUString> unpackStringList(const ZORUString& text,
                                         const ZORDynamicArray<ZORInt32>& offsets,
                                         const ZORDynamicArray<ZORInt32>& lengths);

}  // namespace ZOR::KAM
