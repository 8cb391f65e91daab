// The values a record keeps: attribute values and tag values, in a typed form of the
// record's own, converted to and from the framework's typed values (ZORAny_19_0).
#pragma once

#include <ZOR/PersistenceFW/CAEData/CAEData.h>
#include <ZOR/ZORWeakReference.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace ZOR::Pfw {

namespace CAE = PersistenceFW::CAEData;
using PersistentRef = ZORSmartPointer<CAE::IPersistentObjectInterface>;

class Record;
class RecordRef;
struct ModelState;

// A failed result with its text.
inline ZORResult_19_0 failure(ZORInt32 code, const std::string& text) {
    return ZORResult_19_0(code, text);
}
std::string toUtf8(const ZORUString& text);

// A reference to a record that does not keep it alive. The empty reference has the zero
// GUID.
class WeakRecord {
  public:
    WeakRecord() = default;
    explicit WeakRecord(Record& record);

    bool isEmpty() const noexcept { return m_guid == ZORUUID{}; }
    // True once the record has ended (and for the empty reference).
    bool expired() const noexcept { return m_ref.expired(); }
    const ZORUUID& guid() const noexcept { return m_guid; }
    // The record while it lives; empty once it has ended (and for the empty reference).
    RecordRef lock() const;
    PersistentRef lockReference() const;

    friend bool operator==(const WeakRecord& a, const WeakRecord& b) noexcept {
        return a.m_guid == b.m_guid;
    }

  private:
    ZORWeakReference m_ref;
    ZORUUID m_guid;
};

// The framework's scalar types as records keep them: X(Name, Type, Kind), Name as in the
// marshaller's and the kernel's type-code getters' names.
#define ZOR_PFW_STORED_SCALARS(X)   \
    X(Int8, ZORInt8, tk_int8)       \
    X(UInt8, ZORUInt8, tk_uint8)    \
    X(Int16, ZORInt16, tk_int16)    \
    X(UInt16, ZORUInt16, tk_uint16) \
    X(Int32, ZORInt32, tk_int32)    \
    X(UInt32, ZORUInt32, tk_uint32) \
    X(Int64, ZORInt64, tk_int64)    \
    X(UInt64, ZORUInt64, tk_uint64) \
    X(Real32, ZORReal32, tk_real32) \
    X(Real64, ZORReal64, tk_real64) \
    X(Bool, ZORBool, tk_bool)       \
    X(UString, ZORUString, tk_string)

// One byte per boolean element, as the framework's arrays hold them.
template <class T>
using StoredElement = std::conditional_t<std::is_same_v<T, ZORBool>, ZORUInt8, T>;

template <class T>
struct ArrayValue {
    std::vector<StoredElement<T>> elements;
    ZORUInt64 dim1 = 0;
    ZORUInt64 dim2 = 0;
};
struct ReferenceValue {
    WeakRecord target;
};
struct ReferenceArrayValue {
    std::vector<WeakRecord> elements;
    ZORUInt64 dim1 = 0;
    ZORUInt64 dim2 = 0;
};

// std::monostate: a value written empty. ZORAny_19_0: a value of any other type (sequences,
// structures, arrays of other elements), kept as it was written.
#define ZOR_PFW_SCALAR_ALTERNATIVE(Name, Type, Kind) Type,
#define ZOR_PFW_ARRAY_ALTERNATIVE(Name, Element) ArrayValue<Element>,
using Value = std::variant<
    std::monostate, ZOR_PFW_STORED_SCALARS(ZOR_PFW_SCALAR_ALTERNATIVE) Util::Units::FloatValue,
    ReferenceValue, ZOR_PFW_ARRAY_ATTRIBUTE_TYPES(ZOR_PFW_ARRAY_ALTERNATIVE) ReferenceArrayValue,
    ZORAny_19_0>;
#undef ZOR_PFW_SCALAR_ALTERNATIVE
#undef ZOR_PFW_ARRAY_ALTERNATIVE

// The value a typed value holds. References must be records of `model` (or empty).
ZORResult_19_0 valueFromAny(const ZORAny_19_0& any, const ModelState& model, Value& value);
// The typed value of a value, under the type code of what it holds. Arrays travel as the
// kernel lays them out (ZORAny_19_0::insertArray): kind 28 (dynamic), under
// "<element type name>DynamicArray".
void valueToAny(const Value& value, ZORAny_19_0& any);
// The name of the value's type; empty for a value written empty.
ZORUString valueTypeName(const Value& value);

// The typed value of a record reference (IPersistentObjectInterface's type code).
void referenceToAny(const PersistentRef& reference, ZORAny_19_0& any);

}  // namespace ZOR::Pfw
