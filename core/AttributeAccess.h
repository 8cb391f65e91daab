// Typed attributes of an object's dynamic persistent record: what every value kind knows of
// its framework operations, written once, and the get, set, append and set-flag operations
// over it.
//
// Each typed getter and setter writes its trace line (when the trace level is not 0) before
// its one framework call, so the line stands also when the call then fails; a failed result
// raises its text. Values and flags live in the record only: nothing here keeps a copy, and
// no getter or setter touches a set flag.
#pragma once

#include <ZOR/KAM/IKAMObjectInterface.h>
#include <ZOR/PersistenceFW/CAEData/IDynamicPersistentObjectInterface.h>
#include <ZOR/ZORDynamicArray.h>
#include <ZOR/ZORSmartPointer.h>

#include <algorithm>
#include <memory>
#include <type_traits>

#include "binding/Marshalling.h"
#include "core/Errors.h"

namespace ZOR::KAM {

namespace CAE = PersistenceFW::CAEData;
using DynamicView = ZORSmartPointer<CAE::IDynamicPersistentObjectInterface>;

// How a trace line names what the operation does and to what shape of value.
enum class TraceVerb { Getting, Setting, Adding };
enum class ValueShape { Scalar, Array };

// What an attribute operation needs of the object it works for: the dynamic view, the trace
// level, and the object's type name and the object-model objects over records, both asked
// of the owner only when needed (the type name only when a line is written).
class AttributeContext {
  public:
    using TypeNameOf = ZORUString (*)(void* owner);
    using ObjectOf = ZORSmartPointer<IKAMObjectInterface> (*)(void* owner,
                                                              const PersistentObjectReference&);

    AttributeContext(const DynamicView& view, ZORInt64 traceLevel, void* owner,
                     TypeNameOf typeNameOf, ObjectOf objectOf = nullptr) noexcept
        : m_view(view),
          m_traceLevel(traceLevel),
          m_owner(owner),
          m_typeNameOf(typeNameOf),
          m_objectOf(objectOf) {}

    // The dynamic view, for the operation named; an object that no longer holds one raises
    // a user error naming the operation.
    CAE::IDynamicPersistentObjectInterface& view(const char* operation) const {
        if (!m_view) [[unlikely]]
            throwWithoutView(operation);
        return *m_view.get();
    }
    const DynamicView& viewReference() const noexcept { return m_view; }

    // "KAM: <verb> <key> <shape> attribute in <type> object", at any level other than 0.
    void trace(TraceVerb verb, const ZORUString& key, ValueShape shape) const {
        if (m_traceLevel != 0) [[unlikely]]
            writeTrace(verb, key, shape);
    }

    // A text value that is bogus, for the operation named, under key.
    [[noreturn]] static void throwBogusValue(const char* operation, const ZORUString& key);

    // The object of the object model over a record; empty for an empty record or when the
    // owner knows no way to find one.
    ZORSmartPointer<IKAMObjectInterface> objectOver(const PersistentObjectReference& record) const;

  private:
    // The slow paths, out of line: the access itself stays a few inlined tests.
    [[noreturn]] static void throwWithoutView(const char* operation);
    void writeTrace(TraceVerb verb, const ZORUString& key, ValueShape shape) const;

    const DynamicView& m_view;
    ZORInt64 m_traceLevel;
    void* m_owner;
    TypeNameOf m_typeNameOf;
    ObjectOf m_objectOf;
};

// The value kinds, keyed by the type the operations carry: the framework's read and write
// of that type (get/set + Framework), the shape its trace lines name, and the names of the
// object's operations (get/set/addTo + Operation, the last for arrays only), for the error
// of an object without a dynamic view.
template <class T>
struct AttributeKind;

#define ZOR_KAM_ATTRIBUTE_KIND(Type, Framework, Shape, Operation)                              \
    template <>                                                                                \
    struct AttributeKind<Type> {                                                               \
        static constexpr auto read = &CAE::IDynamicPersistentObjectInterface::get##Framework;  \
        static constexpr auto write = &CAE::IDynamicPersistentObjectInterface::set##Framework; \
        static constexpr ValueShape shape = ValueShape::Shape;                                 \
        static constexpr const char* getter = "get" #Operation;                                \
        static constexpr const char* setter = "set" #Operation;                                \
        static constexpr const char* adder = "addTo" #Operation;                               \
    };
#define ZOR_KAM_SCALAR_KIND(Name, Type, In) \
    ZOR_KAM_ATTRIBUTE_KIND(Type, Name##Attribute, Scalar, Name##Attribute)
#define ZOR_KAM_ARRAY_KIND(Name, Element)                                         \
    ZOR_KAM_ATTRIBUTE_KIND(ZORDynamicArray<Element>, Name##ArrayAttribute, Array, \
                           Name##VariableArrayAttribute)
ZOR_PFW_SCALAR_ATTRIBUTE_TYPES(ZOR_KAM_SCALAR_KIND)
ZOR_PFW_ARRAY_ATTRIBUTE_TYPES(ZOR_KAM_ARRAY_KIND)
ZOR_KAM_ATTRIBUTE_KIND(PersistentObjectReference, ObjectReferenceAttribute, Scalar,
                       PersistentObjectAttribute)
ZOR_KAM_ATTRIBUTE_KIND(CAE::PersistentObjectArray, ObjectReferenceArrayAttribute, Array,
                       PersistentObjectVariableArrayAttribute)
#undef ZOR_KAM_SCALAR_KIND
#undef ZOR_KAM_ARRAY_KIND
#undef ZOR_KAM_ATTRIBUTE_KIND

// The arrays an object offers typed operations for, X(Name, Element), and those of them
// that can be appended to.
#define ZOR_KAM_VARIABLE_ARRAY_TYPES(X) \
    X(Int32, ZORInt32)                  \
    X(Int64, ZORInt64) X(Real64, ZORReal64) X(UInt8, ZORUInt8) X(UInt64, ZORUInt64)
#define ZOR_KAM_APPENDABLE_ARRAY_TYPES(X) X(Int32, ZORInt32) X(Int64, ZORInt64) X(Real64, ZORReal64)

// What an unset writes, and where a getter starts: 0, false, the empty text, a FloatValue of
// zeros, an array without elements, the empty reference.
template <class T>
T emptyValue() {
    return T{};
}

// The framework calls alone, without a trace line.
template <class T>
T readAttribute(CAE::IDynamicPersistentObjectInterface& view, const ZORUString& key) {
    T value = emptyValue<T>();
    checkResult((view.*AttributeKind<T>::read)(key, value));
    return value;
}
template <class T>
void writeAttribute(CAE::IDynamicPersistentObjectInterface& view, const ZORUString& key,
                    const T& value) {
    checkResult((view.*AttributeKind<T>::write)(key, value));
}

template <class T>
T getAttribute(const AttributeContext& c, const ZORUString& key,
               const char* operation = AttributeKind<T>::getter) {
    auto& view = c.view(operation);
    c.trace(TraceVerb::Getting, key, AttributeKind<T>::shape);
    return readAttribute<T>(view, key);
}

template <class T>
void setAttribute(const AttributeContext& c, const ZORUString& key, const T& value,
                  const char* operation = AttributeKind<T>::setter) {
    auto& view = c.view(operation);
    if constexpr (std::is_same_v<T, ZORUString>)
        if (value.isBogus()) [[unlikely]]
            AttributeContext::throwBogusValue(operation, key);
    c.trace(TraceVerb::Setting, key, AttributeKind<T>::shape);
    writeAttribute(view, key, value);
}

// The n elements of `old` in their order, then `value`, in a new array that owns its buffer.
template <class E>
ZORDynamicArray<E> appended(const ZORDynamicArray<E>& old, const E& value) {
    const ZORUInt64 n = old.data() ? old.elementCount() : 0;
    ZORTypeCode_19_0 elementType = ArrayElementType<E>::fallback();
    std::unique_ptr<E[]> data(new E[n + 1]);
    std::copy(old.data(), old.data() + n, data.get());
    data[n] = value;
    return adoptElementArray(std::move(data), n + 1, std::move(elementType));
}

// Read, grow by one, write: the "Adding value to" line, then the getter's and the setter's.
// A failed read writes nothing; the set flag is the caller's.
template <class E>
void appendToArrayAttribute(const AttributeContext& c, const ZORUString& key, const E& value) {
    using Array = ZORDynamicArray<E>;
    c.view(AttributeKind<Array>::adder);
    c.trace(TraceVerb::Adding, key, ValueShape::Array);
    setAttribute(c, key, appended(getAttribute<Array>(c, key), value));
}

// Set flags by the type's 8-bit index, widened without sign to the framework's 16 bits. No
// trace lines.
void markAttributeSet(const AttributeContext& c, ZORUInt8 index);
void clearAttributeSet(const AttributeContext& c, ZORUInt8 index);
bool isAttributeSet(const AttributeContext& c, ZORUInt8 index);

}  // namespace ZOR::KAM
