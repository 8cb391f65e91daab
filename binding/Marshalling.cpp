/*
 * Moves unit values, strings, persistent object references and sequences between typed variables
 * and the framework's any. Each operator hands extractAs or insertAs a type code and a callback
 * that works on the marshaller stream; for sequences the callback goes through
 * ZORMarshaller_insert and ZORMarshaller_extract. Unit values and references are read from the
 * stream before their target changes, but a reference must then still be cast, so it can fail at a
 * point where a unit value no longer can.
 */
#include "binding/Marshalling.h"

#include <utility>
#include <vector>

namespace ZOR {
namespace {

using Util::Units::FloatValue;

// What one unit value takes in the stream: a 16-bit, two 8-bit and a 64-bit field.
constexpr ZORUInt64 kFloatValueSize = sizeof(ZORUInt16) + 2 * sizeof(ZORUInt8) + sizeof(ZORReal64);
// What one reference takes: its index.
constexpr ZORUInt64 kReferenceSize = sizeof(ZORUInt32);

void write(ZORMarshaller_19_0& stream, const FloatValue& value) {
    // Inserted anew for each value, so once per element of a sequence; read extracts only the four
    // fields that follow.
    stream.insertTypeCode(getTC<FloatValue>());
    // The fields carry no names, so their order and widths must stay the same as in read, and
    // their sizes must add up to kFloatValueSize: 2 + 1 + 1 + 8 = 12 bytes.
    stream.insertUInt16(value.unit);
    stream.insertUInt8(value.system);
    stream.insertUInt8(value.flags);
    stream.insertReal64(value.value);
}

void read(const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor, FloatValue& target) {
    // A local takes the fields, so a raise halfway leaves the target as it was. The cursor has no
    // such protection here; extractElements passes a copy of its own for that reason.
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

// The service pointer as the stream holds it; a malformed stream raises here, before any
// target is touched.
ZORIServiceInterface* readService(const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor) {
    ZORIServiceInterface* service = nullptr;
    stream.extractInterface(&service, cursor);
    return service;
}

// The target lets go of what it held first, so a failing cast leaves it empty.
void take(ZORIServiceInterface* service, PersistentObjectReference& target) {
    target.reset();
    target.narrow(service, true);
}

// The overload of write is chosen by element type. One for a further type must be declared above
// this template, since argument-dependent lookup does not search the unnamed namespace.
template <class T>
void insertElements(const ZORSequence<T>& sequence, ZORMarshaller_19_0& stream) {
    // The count goes first because the reader sizes its elements by it; an empty sequence is
    // written as a count of 0 alone.
    stream.insertCount(sequence.length());
    for (const T& element : sequence) write(stream, element);
}

// Unit values are read whole before the target takes them.
void extractElements(FloatValueSequence& sequence, const ZORMarshaller_19_0& stream,
                     const ZORUInt8*& cursor) {
    // Reading advances this copy, so if the stream raises, the caller's cursor still stands at the
    // count.
    const ZORUInt8* at = cursor;
    const ZORUInt32 count = stream.extractCount(at, kFloatValueSize);
    FloatValueSequence taken;
    auto& elements = taken.writableElements();
    elements.resize(count);
    for (FloatValue& element : elements) read(stream, at, element);
    // Nothing is read after this point: the sequence and the cursor change together or not at all.
    sequence = std::move(taken);
    cursor = at;
}

// References: every pointer is read (and the stream checked) first; then the target, made
// its own and resized, takes them element by element. A cast that fails leaves the elements
// before it with their new references and the failing one empty.
void extractElements(PersistentObjectReferenceSequence& sequence, const ZORMarshaller_19_0& stream,
                     const ZORUInt8*& cursor) {
    const ZORUInt8* at = cursor;
    const ZORUInt32 count = stream.extractCount(at, kReferenceSize);
    std::vector<ZORIServiceInterface*> services(count);
    for (ZORIServiceInterface*& service : services) service = readService(stream, at);
    // The whole list has been read, so the cursor moves past it before the casts; unlike with unit
    // values, a failing cast leaves it there.
    cursor = at;
    auto& elements = sequence.writableElements();
    // Elements that remain keep their old references until take replaces them; those beyond the
    // count are dropped.
    elements.resize(count);
    // With three elements and a raise at index 1, element 0 has its new reference, element 1 is
    // empty, and element 2 still holds what it had, or nothing if the resize added it.
    for (ZORUInt32 i = 0; i < count; ++i) take(services[i], elements[i]);
}

template <class T>
bool extractSequence(const ZORAny_19_0& any, ZORSequence<T>& target) {
    return any.extractAs(getTC<ZORSequence<T>>(),
                         [&](const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor) {
                             // Resolved by the type of the sequence, so each element type used
                             // here needs its own ZORMarshaller_extract, and likewise a
                             // ZORMarshaller_insert for insertSequence.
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
    extractElements(sequence, stream, cursor);
}
void ZORMarshaller_insert(const PersistentObjectReferenceSequence& sequence,
                          ZORMarshaller_19_0& stream) {
    insertElements(sequence, stream);
}
// After a raise the sequence may be partly updated, so a caller that needs the old references must
// keep a copy.
void ZORMarshaller_extract(PersistentObjectReferenceSequence& sequence,
                           const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor) {
    extractElements(sequence, stream, cursor);
}

// The target is assigned only inside the callback, after all four fields have been read.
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
                             // Extracts straight into the target without a local in between, so
                             // what a raise leaves there is up to extractUString.
                             stream.extractUString(target, cursor);
                         });
}

// The type code is that of the interface, not of the smart pointer that receives it.
bool operator>>=(const ZORAny_19_0& any, PersistentObjectReference& target) {
    return any.extractAs(getTC<PersistenceFW::CAEData::IPersistentObjectInterface>(),
                         [&](const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor) {
                             // readService runs as an argument, before the body of take resets the
                             // target; a malformed stream therefore leaves the old reference in
                             // place.
                             take(readService(stream, cursor), target);
                         });
}

#define ZOR_DEFINE_SEQUENCE_OPERATORS(T)                                       \
    bool operator>>=(const ZORAny_19_0& any, ZORSequence<T>& target) {         \
        return extractSequence(any, target);                                   \
    }                                                                          \
    ZORAny_19_0& operator<<=(ZORAny_19_0& any, const ZORSequence<T>& source) { \
        return insertSequence(any, source);                                    \
    }
// Defines the pair of operators for each listed element type as plain functions, which keeps the
// templates behind them private to this unit.
ZOR_ANY_SEQUENCE_ELEMENTS(ZOR_DEFINE_SEQUENCE_OPERATORS)
#undef ZOR_DEFINE_SEQUENCE_OPERATORS

}  // namespace ZOR
