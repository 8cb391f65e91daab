/*
 * Converts record values between the framework's ZORAny_19_0 and the Value variant, and makes and
 * resolves the weak references those values hold. Reading goes from valueFromAny through decode,
 * which picks a form by kind and then by exact type code, and sends arrays and references on to
 * their own helpers. Writing goes from valueToAny through a visit that either copies a kept any,
 * hands an array to the kernel or encodes into a stream. Both directions share the Element
 * specializations, so a type's code, write order and read order sit together. Each reference read
 * in passes through weakReferenceTo, which ties it to a single model.
 */
#include "Values.h"

#include <kernel/KernelHost.h>

#include <limits>

#include "Record.h"

namespace ZOR::Pfw {

std::string toUtf8(const ZORUString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The GUID is copied beside the weak reference, so guid(), isEmpty() and comparison still work
// after the record has ended. A reference to an ended record is therefore expired but not empty.
WeakRecord::WeakRecord(Record& record) : m_ref(record.selfService()), m_guid(record.guid()) {}

RecordRef WeakRecord::lock() const {
    if (isEmpty()) return {};
    ZORIService service = m_ref.lock();
    if (service.isEmpty()) return {};
    Record* record = Record::fromSelf(service.getService());
    // The count that service holds passes to the returned RecordRef: forgetReference gives it up
    // without a release and adopt takes it without adding one. If service kept it, its destructor
    // would release a count the RecordRef still relies on. The pointer must be taken before this
    // line, while service still holds the object.
    service.forgetReference();
    return RecordRef::adopt(record);
}

PersistentRef WeakRecord::lockReference() const {
    // The local RecordRef keeps the record alive until the persistent reference has been made from
    // it.
    RecordRef record = lock();
    return record ? record->persistentRef() : PersistentRef();
}

namespace {

ZORTypeCode_19_0 namedType(const char* name) {
    return getCachedTypeCode_19_0(std::string(name), false);
}

ZORTypeCode_19_0 floatValueType() {
    // Looked up on the first call and then reused, so nothing is asked of the kernel while the
    // library's static objects are being built.
    static const ZORTypeCode_19_0 type = namedType("ZOR.Util.Units.FloatValue");
    return type;
}
ZORTypeCode_19_0 persistentObjectType() {
    static const ZORTypeCode_19_0 type =
        getCachedTypeCode_19_0(InterfaceIdentity<CAE::IPersistentObjectInterface>::uuid, false);
    return type;
}

// How one element of each type is marshalled, and its type code.
template <class T>
struct Element;

#define ZOR_PFW_SCALAR_ELEMENT(Name, Type)                                       \
    template <>                                                                  \
    struct Element<Type> {                                                       \
        static ZORTypeCode_19_0 type() {                                         \
            static const ZORTypeCode_19_0 code = getTC_ZOR_ZOR##Name##_19_0();   \
            return code;                                                         \
        }                                                                        \
        static void write(ZORMarshaller_19_0& s, Type v) { s.insert##Name(v); }  \
        static Type read(const ZORMarshaller_19_0& s, const ZORUInt8*& cursor) { \
            Type v{};                                                            \
            s.extract##Name(&v, cursor);                                         \
            return v;                                                            \
        }                                                                        \
    };
ZOR_MARSHALLER_SCALARS(ZOR_PFW_SCALAR_ELEMENT)
ZOR_PFW_SCALAR_ELEMENT(Bool, ZORBool)
#undef ZOR_PFW_SCALAR_ELEMENT

template <>
struct Element<ZORUString> {
    static ZORTypeCode_19_0 type() {
        static const ZORTypeCode_19_0 code = getTC_ZOR_ZORUString_19_0();
        return code;
    }
    static void write(ZORMarshaller_19_0& s, const ZORUString& v) { s.insertUString(v); }
    static ZORUString read(const ZORMarshaller_19_0& s, const ZORUInt8*& cursor) {
        ZORUString v;
        s.extractUString(v, cursor);
        return v;
    }
};

// The unit value's layout: its type code, then the 16-bit field, both 8-bit fields and
// the floating value.
template <>
struct Element<Util::Units::FloatValue> {
    static ZORTypeCode_19_0 type() { return floatValueType(); }
    static void write(ZORMarshaller_19_0& s, const Util::Units::FloatValue& v) {
        s.insertTypeCode(type());
        s.insertUInt16(v.unit);
        s.insertUInt8(v.system);
        s.insertUInt8(v.flags);
        s.insertReal64(v.value);
    }
    static Util::Units::FloatValue read(const ZORMarshaller_19_0& s, const ZORUInt8*& cursor) {
        Util::Units::FloatValue v;
        // The fields come off the one cursor in the order write puts them: unit, system, flags,
        // value. Change the two functions together.
        s.extractUInt16(&v.unit, cursor);
        s.extractUInt8(&v.system, cursor);
        s.extractUInt8(&v.flags, cursor);
        s.extractReal64(&v.value, cursor);
        return v;
    }
};

// The kernel's array types, for the type names a record answers.
template <class T>
ZORTypeCode_19_0 arrayTypeOf() {
    static const ZORTypeCode_19_0 type = Kernel::dynamicArrayTypeOf(Element<T>::type());
    return type;
}
ZORTypeCode_19_0 referenceArrayType() {
    static const ZORTypeCode_19_0 type = Kernel::dynamicArrayTypeOf(persistentObjectType());
    return type;
}

// Overloads chosen by the variant's alternative: plain values land here, while arrays, references,
// kept anys and the empty value have closer matches below.
template <class T>
ZORTypeCode_19_0 typeOf(const T&) {
    return Element<T>::type();
}
template <class T>
ZORTypeCode_19_0 typeOf(const ArrayValue<T>&) {
    return arrayTypeOf<T>();
}
ZORTypeCode_19_0 typeOf(const ReferenceValue&) {
    return persistentObjectType();
}
ZORTypeCode_19_0 typeOf(const ReferenceArrayValue&) {
    return referenceArrayType();
}
ZORTypeCode_19_0 typeOf(const ZORAny_19_0& any) {
    return any.getType();
}
ZORTypeCode_19_0 typeOf(const std::monostate&) {
    return {};
}

// Writing a value's content into a fresh stream; arrays go in through the kernel, which
// alone knows their layout.
template <class T>
void encode(ZORMarshaller_19_0& s, const T& v) {
    Element<T>::write(s, v);
}
void encode(ZORMarshaller_19_0& s, const ReferenceValue& v) {
    // The temporary strong reference lives to the end of this statement, so the record cannot end
    // while its interface is being inserted.
    s.insertInterface(v.target.lockReference().getService());
}

// Lets valueToAny pick the array route at compile time. An array sent to encode would need
// Element<ArrayValue<T>>, which is not defined, and would not compile.
template <class V>
constexpr bool kIsArray = false;
template <class T>
constexpr bool kIsArray<ArrayValue<T>> = true;
template <>
constexpr bool kIsArray<ReferenceArrayValue> = true;

template <class T>
void arrayToAny(const ArrayValue<T>& array, ZORAny_19_0& any) {
    // Booleans are stored one byte each but still go out under the boolean type code, because
    // Element is chosen by T and not by the stored type.
    any.insertArray(array.elements.data(), array.dim1, array.dim2, Element<T>::type(), nullptr);
}
void arrayToAny(const ReferenceArrayValue& array, ZORAny_19_0& any) {
    // Holds strong references until insertArray has returned. A record that has ended leaves an
    // empty entry instead of being dropped, so the count still fits the dimensions: with three
    // targets and the second ended, three entries go out and the middle one is empty.
    std::vector<ZORIService> targets;
    targets.reserve(array.elements.size());
    for (const WeakRecord& target : array.elements) targets.emplace_back(target.lockReference());
    any.insertArray(targets.data(), array.dim1, array.dim2, persistentObjectType(), nullptr);
}

template <class T>
bool decodeArrayAs(const ZORTypeCode_19_0& elementType, const ZORUntypedArray& elements,
                   Value& value) {
    // This test must come before the cast below, since the element data is untyped and only the
    // matching type code justifies reading it as StoredElement<T>.
    if (!elementType.equal(Element<T>::type())) return false;
    const auto* data = static_cast<const StoredElement<T>*>(elements.data());
    value =
        ArrayValue<T>{{data, data + elements.elementCount()}, elements.length(), elements.dim2()};
    return true;
}

// Arrays of the typed kinds and of records become the record's own forms; arrays of other
// interfaces are refused as single references are; any other array is kept as written.
ZORResult_19_0 decodeArray(const ZORAny_19_0& any, const ModelState& model, Value& value) {
    ZORTypeCode_19_0 elementType;
    ZORUntypedArray elements;
    ZORUInt64 dim1 = 0, dim2 = 0;
    if (!any.extractArray(elementType, elements, dim1, dim2))
        return failure(
            CAE::kInvalidArgument,
            "a malformed array, or one of elements without a layout: " + any.getType()->getName());
// Tries the element types in turn and returns at the first match, so the code after the list sees
// only arrays whose element type has no typed form.
#define ZOR_PFW_DECODE_ARRAY(Name, Element) \
    if (decodeArrayAs<Element>(elementType, elements, value)) return {};
    ZOR_PFW_ARRAY_ATTRIBUTE_TYPES(ZOR_PFW_DECODE_ARRAY)
#undef ZOR_PFW_DECODE_ARRAY
    if (elementType->getKind() != tk_interface) {
        value = any;
        return {};
    }
    if (!elementType.equal(persistentObjectType()))
        return failure(CAE::kRefused, "a record keeps references to records only, not to " +
                                          elementType->getName());
    const auto* targets = static_cast<const ZORIService*>(elements.data());
    ReferenceArrayValue array{{}, dim1, dim2};
    array.elements.resize(elements.elementCount());
    // Null elements become empty references and keep their position. One refused element refuses
    // the whole array, and value is then untouched because the array is built in a local first.
    for (ZORUInt64 i = 0; i < array.elements.size(); ++i)
        if (ZORResult_19_0 r = weakReferenceTo(targets[i].getService(), model, array.elements[i]);
            !r.isOk())
            return r;
    value = std::move(array);
    return {};
}

template <class T>
bool decodeAs(const ZORTypeCode_19_0& type, const ZORMarshaller_19_0& s, Value& value) {
    // The whole type code is compared, not just the kind. A type that shares a kind with a stored
    // scalar but has its own code returns false here, and decode then keeps it as an any.
    if (!type.equal(Element<T>::type())) return false;
    const ZORUInt8* cursor = nullptr;
    s.getReadPosition(cursor);
    value = Element<T>::read(s, cursor);
    return true;
}

ZORResult_19_0 decodeReference(const ZORMarshaller_19_0& s, const ModelState& model, Value& value) {
    const ZORUInt8* cursor = nullptr;
    s.getReadPosition(cursor);
    ZORIServiceInterface* service = nullptr;
    s.extractInterface(&service, cursor);
    ReferenceValue reference;
    ZORResult_19_0 result = weakReferenceTo(service, model, reference.target);
    // Assigned only on success, so a refused reference leaves the caller's old value in place.
    if (result.isOk()) value = std::move(reference);
    return result;
}

ZORResult_19_0 decode(const ZORAny_19_0& any, const ModelState& model, Value& value) {
    const ZORTypeCode_19_0 type = any.getType();
    const ZORMarshaller_19_0* s = any.streamFor(type);
    if (!s) return failure(CAE::kInvalidArgument, "the value is blocked and cannot be read");
    // The kind narrows the choice to one candidate and decodeAs confirms it. An any holding the
    // int32 7 has kind tk_int32, matches the ZORInt32 code, and leaves value holding a ZORInt32 of
    // 7. A case that breaks out falls to the assignment after the switch.
    switch (type->getKind()) {
#define ZOR_PFW_DECODE_SCALAR(Name, Type, Kind)         \
    case Kind:                                          \
        if (decodeAs<Type>(type, *s, value)) return {}; \
        break;
        ZOR_PFW_STORED_SCALARS(ZOR_PFW_DECODE_SCALAR)
#undef ZOR_PFW_DECODE_SCALAR
        case tk_struct:
            if (decodeAs<Util::Units::FloatValue>(type, *s, value)) return {};
            break;
        case tk_interface:
            // Refused rather than kept as an any, because a kept any would skip the model check in
            // weakReferenceTo.
            if (!type.equal(persistentObjectType()))
                return failure(CAE::kRefused, "a record keeps references to records only, not to " +
                                                  type->getName());
            return decodeReference(*s, model, value);
        case tk_array:
            if (type->isDynamicArray()) return decodeArray(any, model, value);
            break;
        default:
            break;
    }
    // Reached by structures other than the unit value, arrays that are not dynamic, and kinds not
    // listed above. They are stored whole, and valueToAny gives them back by plain copy.
    value = any;
    return {};
}

}  // namespace

}  // namespace ZOR::Pfw

namespace ZOR {

// The host's own type codes of the unit value and of the record interface: what its arrays
// carry and what a release falls back on when an array carries none.
template <>
ZORTypeCode_19_0 getTC<Util::Units::FloatValue>() {
    return Pfw::floatValueType();
}
template <>
ZORTypeCode_19_0 getTC<PersistenceFW::CAEData::IPersistentObjectInterface>() {
    return Pfw::persistentObjectType();
}

}  // namespace ZOR

namespace ZOR::Pfw {

ZORResult_19_0 weakReferenceTo(ZORIServiceInterface* service, const ModelState& model,
                               WeakRecord& reference) {
    if (!service) {
        reference = WeakRecord();
        return {};
    }
    Record* record = Record::fromService(service);
    if (!record) return failure(CAE::kInvalidArgument, "not a record of this framework");
    // Models are compared by address, so a record belongs only if it refers to this very
    // ModelState object. On either failure the caller's reference is left unchanged.
    if (&record->model() != &model)
        return failure(CAE::kInvalidArgument, "a record of another model");
    reference = WeakRecord(*record);
    return {};
}

ZORResult_19_0 valueFromAny(const ZORAny_19_0& any, const ModelState& model, Value& value) {
    if (any.isEmpty()) {
        value = std::monostate{};
        return {};
    }
    // Turns the framework's exceptions from unreadable content into an ordinary failed result.
    // Typed values are read completely before they are assigned, so a throw during the read leaves
    // value as it was.
    try {
        return decode(any, model, value);
    } catch (const ZORException_19& e) {
        return failure(CAE::kInvalidArgument, "malformed value: " + e.getMessage());
    }
}

void valueToAny(const Value& value, ZORAny_19_0& any) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                any = ZORAny_19_0();
            else if constexpr (std::is_same_v<V, ZORAny_19_0>)
                any = v;
            else if constexpr (kIsArray<V>)
                arrayToAny(v, any);
            else
                any.insertAs(typeOf(v), [&](ZORMarshaller_19_0& s) { encode(s, v); });
        },
        value);
}

ZORUString valueTypeName(const Value& value) {
    // The empty value yields an empty type code, which the next line turns into an empty name. A
    // kept any answers with the name of its own type.
    const ZORTypeCode_19_0 type = std::visit([](const auto& v) { return typeOf(v); }, value);
    return type ? ZORUString::fromUTF8(type->getName()) : ZORUString();
}

void referenceToAny(const PersistentRef& reference, ZORAny_19_0& any) {
    any.insertAs(persistentObjectType(),
                 [&](ZORMarshaller_19_0& s) { s.insertInterface(reference.getService()); });
}

}  // namespace ZOR::Pfw
