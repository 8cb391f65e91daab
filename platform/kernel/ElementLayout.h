// How the kernel lays out one element of a sequence or array, in a stream and in memory:
// the single place that knows it, for arrays in typed values and for the components of
// sequences. Internal to the kernel.
#pragma once

#include <ZOR/ZORDynamicArray.h>
#include <ZOR/ZORMarshaller.h>

namespace ZOR::Kernel {

struct ElementLayout {
    // Bytes one element takes in memory, and the fewest it takes in a stream.
    ZORUInt64 memorySize;
    ZORUInt64 minimumStreamSize;
    // A new buffer of `count` elements in their empty state, freed by `deleter`.
    void* (*allocate)(ZORUInt64 count);
    ArrayDeleter deleter;
    // The element at `element` (memory form) into the stream, and back: a read that raises
    // leaves `element` in a state its deleter can free.
    void (*write)(ZORMarshaller_19_0& stream, const void* element);
    void (*read)(const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor, void* element);
};

// The layout of elements of that type; null when the kernel has none for it.
const ElementLayout* elementLayout(const ZORTypeCode_19_0& type);

// A framework exception (ZORUserException_19) with the kernel's text.
[[noreturn]] void raise(const std::string& text);

}  // namespace ZOR::Kernel
