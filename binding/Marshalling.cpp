#include "binding/Marshalling.h"

#include <utility>

namespace ZOR {
namespace {

using Util::Units::FloatValue;

// What one unit value takes in the stream: a 16-bit, two 8-bit and a 64-bit field.
constexpr ZORUInt64 kFloatValueSize = sizeof(ZORUInt16) + 2 * sizeof(ZORUInt8) + sizeof(ZORReal64);
// What one reference takes: its index.
constexpr ZORUInt64 kReferenceSize = sizeof(ZORUInt32);

void write(ZORMarshaller_19_0& stream, const FloatValue& value) {
    stream.insertTypeCode(getTC<FloatValue>());
    stream.insertUInt16(value.unit);
    stream.insertUInt8(value.system);
    stream.insertUInt8(value.flags);
    stream.insertReal64(value.value);
}

void read(const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor, FloatValue& target) {
    FloatValue value;
    stream.extractUInt16(&value.unit, cursor);
    stream.extractUInt8(&value.system, cursor);
    stream.extractUInt8(&value.flags, cursor);
    stream.extractReal64(&value.value, cursor);
    target = value;
}

void write(ZORMarshaller_19_0& stream, const PersistentObjectReference& reference) {
    stream.insertInterface(reference.getService());
}

void read(const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor,
          PersistentObjectReference& target) {
    ZORIServiceInterface* service = nullptr;
    stream.extractInterface(&service, cursor);
    PersistentObjectReference taken;
    taken.narrow(service, true);
    target = std::move(taken);
}

template <class T>
void insertElements(const ZORSequence<T>& sequence, ZORMarshaller_19_0& stream) {
    stream.insertCount(sequence.length());
    for (const T& element : sequence) write(stream, element);
}

template <class T>
void extractElements(ZORSequence<T>& sequence, const ZORMarshaller_19_0& stream,
                     const ZORUInt8*& cursor, ZORUInt64 elementSize) {
    const ZORUInt8* at = cursor;
    const ZORUInt32 count = stream.extractCount(at, elementSize);
    ZORSequence<T> taken;
    auto& elements = taken.writableElements();
    elements.resize(count);
    for (T& element : elements) read(stream, at, element);
    sequence = std::move(taken);
    cursor = at;
}

template <class T>
bool extractSequence(const ZORAny_19_0& any, ZORSequence<T>& target) {
    return any.extractAs(getTC<ZORSequence<T>>(),
                         [&](const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor) {
                             ZORMarshaller_extract(target, stream, cursor);
                         });
}

template <class T>
ZORAny_19_0& insertSequence(ZORAny_19_0& any, const ZORSequence<T>& source) {
    return any.insertAs(getTC<ZORSequence<T>>(),
                        [&](ZORMarshaller_19_0& stream) { ZORMarshaller_insert(source, stream); });
}

}  // namespace

void ZORMarshaller_insert(const FloatValueSequence& sequence, ZORMarshaller_19_0& stream) {
    insertElements(sequence, stream);
}
void ZORMarshaller_extract(FloatValueSequence& sequence, const ZORMarshaller_19_0& stream,
                           const ZORUInt8*& cursor) {
    extractElements(sequence, stream, cursor, kFloatValueSize);
}
void ZORMarshaller_insert(const PersistentObjectReferenceSequence& sequence,
                          ZORMarshaller_19_0& stream) {
    insertElements(sequence, stream);
}
void ZORMarshaller_extract(PersistentObjectReferenceSequence& sequence,
                           const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor) {
    extractElements(sequence, stream, cursor, kReferenceSize);
}

bool operator>>=(const ZORAny_19_0& any, FloatValue& target) {
    return any.extractAs(getTC<FloatValue>(),
                         [&](const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor) {
                             read(stream, cursor, target);
                         });
}

ZORAny_19_0& operator<<=(ZORAny_19_0& any, const FloatValue& source) {
    return any.insertAs(getTC<FloatValue>(),
                        [&](ZORMarshaller_19_0& stream) { write(stream, source); });
}

bool operator>>=(const ZORAny_19_0& any, ZORUString& target) {
    return any.extractAs(getTC<ZORUString>(),
                         [&](const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor) {
                             stream.extractUString(target, cursor);
                         });
}

bool operator>>=(const ZORAny_19_0& any, PersistentObjectReference& target) {
    return any.extractAs(getTC<PersistenceFW::CAEData::IPersistentObjectInterface>(),
                         [&](const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor) {
                             read(stream, cursor, target);
                         });
}

#define ZOR_DEFINE_SEQUENCE_OPERATORS(T)                                       \
    bool operator>>=(const ZORAny_19_0& any, ZORSequence<T>& target) {         \
        return extractSequence(any, target);                                   \
    }                                                                          \
    ZORAny_19_0& operator<<=(ZORAny_19_0& any, const ZORSequence<T>& source) { \
        return insertSequence(any, source);                                    \
    }
ZOR_ANY_SEQUENCE_ELEMENTS(ZOR_DEFINE_SEQUENCE_OPERATORS)
#undef ZOR_DEFINE_SEQUENCE_OPERATORS

}  // namespace ZOR
