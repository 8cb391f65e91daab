// The component's values in and out of ZORAny_19_0: unit values, texts, persistent-object
// references and sequences of every scalar kind, of texts, of unit values and of
// references.
//
// An insertion replaces the value's content by the source under the source's type code.
// An extraction answers false, and leaves its target untouched, unless the value is not
// blocked, holds a stream and a type code, and that type code equals the target's; it
// raises when the stream is malformed and when a reference fails its cast. A malformed
// stream leaves the target unchanged (values are read whole before the target takes them);
// a reference that fails its cast leaves its target empty, having let go of what it held.
#pragma once

#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>
#include <ZOR/Util/Units/FloatValue.h>
#include <ZOR/ZORAny.h>
#include <ZOR/ZORMarshaller.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORSmartPointer.h>

#include "binding/TypeCodes.h"

namespace ZOR {

using PersistentObjectReference =
    ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface>;

// Element types of the sequences that travel in a typed value.
#define ZOR_ANY_SEQUENCE_ELEMENTS(X) \
    ZOR_KERNEL_SEQUENCE_ELEMENTS(X) X(Util::Units::FloatValue) X(PersistentObjectReference)

bool operator>>=(const ZORAny_19_0& any, Util::Units::FloatValue& target);
ZORAny_19_0& operator<<=(ZORAny_19_0& any, const Util::Units::FloatValue& source);
bool operator>>=(const ZORAny_19_0& any, ZORUString& target);
// The target releases what it held, then takes the extracted reference (empty for null).
bool operator>>=(const ZORAny_19_0& any, PersistentObjectReference& target);

#define ZOR_DECLARE_SEQUENCE_OPERATORS(T)                             \
    bool operator>>=(const ZORAny_19_0& any, ZORSequence<T>& target); \
    ZORAny_19_0& operator<<=(ZORAny_19_0& any, const ZORSequence<T>& source);
ZOR_ANY_SEQUENCE_ELEMENTS(ZOR_DECLARE_SEQUENCE_OPERATORS)
#undef ZOR_DECLARE_SEQUENCE_OPERATORS

// Beside the kernel's: the element count (UInt32; a larger sequence raises), then each
// unit value field by field, or each reference. Extraction checks the whole stream before
// the target takes anything. References are then narrowed with raising, element by element
// into the target made its own: on a failed cast the elements before keep their new
// references and the failing one is empty.
void ZORMarshaller_insert(const FloatValueSequence& sequence, ZORMarshaller_19_0& stream);
void ZORMarshaller_extract(FloatValueSequence& sequence, const ZORMarshaller_19_0& stream,
                           const ZORUInt8*& cursor);
void ZORMarshaller_insert(const PersistentObjectReferenceSequence& sequence,
                          ZORMarshaller_19_0& stream);
void ZORMarshaller_extract(PersistentObjectReferenceSequence& sequence,
                           const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor);

}  // namespace ZOR
