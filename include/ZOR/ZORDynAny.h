// The framework's structural view of a typed value: what kind it is, the interface an
// interface value holds, and the components of a sequence, each a value of its own; and
// the building of those two shapes under a type code that the caller chooses.
//
// A view reads the value it was made over, which must outlive it. Like an extraction, a
// reading answers its empty result (kind tk_null, an empty service, false) for an empty or
// blocked value and for a value of another shape, and raises a framework exception
// (ZORUserException_19) only when the value's data are malformed.
#pragma once

#include <ZOR/ZORAny.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORSmartPointer.h>

namespace ZOR {

class ZORDynAny_19_0 {
  public:
    explicit ZORDynAny_19_0(const ZORAny_19_0& value) noexcept : m_value(value) {}

    // The kind of the value's type code (ZORTypeKind); tk_null when it has none.
    ZORInt32 kind() const;

    // The service an interface value (kind 29) holds, with one reference counted for the
    // caller; empty for a null reference and for any other value.
    ZORIService getInterface() const;

    // A sequence's elements in order, each as a value under the sequence's element type;
    // false, with `components` untouched, when the value is no sequence (kind 25), is empty
    // or blocked, or its elements have no layout in the kernel (the layouts of ZORAny.h's
    // arrays).
    bool getComponents(ZORSequence<ZORAny_19_0>& components) const;

    // A value of the interface type `type` holding `service` (empty for a null reference).
    static ZORAny_19_0 fromInterface(const ZORTypeCode_19_0& type, const ZORIService& service);

    // A value of the sequence type `sequenceType` whose elements are the components, in
    // order. Raises a framework exception when the type is no sequence whose elements have
    // a layout, or when a component is empty, blocked or not of the element type.
    static ZORAny_19_0 fromComponents(const ZORTypeCode_19_0& sequenceType,
                                      const ZORSequence<ZORAny_19_0>& components);

  private:
    const ZORAny_19_0& m_value;
};

}  // namespace ZOR
