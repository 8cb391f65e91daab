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

WeakRecord::WeakRecord(Record& record) : m_ref(record.selfService()), m_guid(record.guid()) {}

RecordRef WeakRecord::lock() const {
    if (isEmpty()) return {};
    ZORIService service = m_ref.lock();
    if (service.isEmpty()) return {};
    Record* record = Record::fromSelf(service.getService());
    service.forgetReference();
    return RecordRef::adopt(record);
}

PersistentRef WeakRecord::lockReference() const {
    RecordRef record = lock();
    return record ? record->persistentRef() : PersistentRef();
}

namespace {

ZORTypeCode_19_0 namedType(const char* name) {
    return getCachedTypeCode_19_0(std::string(name), false);
}

ZORTypeCode_19_0 floatValueType() {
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
        s.extractUInt16(&v.unit, cursor);
        s.extractUInt8(&v.system, cursor);
        s.extractUInt8(&v.flags, cursor);
        s.extractReal64(&v.value, cursor);
        return v;
    }
};

// The fewest bytes one marshalled element takes, to test counts against the stream.
template <class T>
constexpr ZORUInt64 minimumElementSize() {
    if constexpr (std::is_same_v<T, ZORBool>) return 1;
    return sizeof(T);
}
constexpr ZORUInt64 kMinimumReferenceSize = 4;

ZORTypeCode_19_0 arrayType(const ZORTypeCode_19_0& element) {
    const std::string name = element->getName() + "DynamicArray";
    Kernel::registerType(name, tk_array, element->getName(), true);
    return getCachedTypeCode_19_0(name, false);
}
template <class T>
ZORTypeCode_19_0 arrayTypeOf() {
    static const ZORTypeCode_19_0 type = arrayType(Element<T>::type());
    return type;
}
ZORTypeCode_19_0 referenceArrayType() {
    static const ZORTypeCode_19_0 type = arrayType(persistentObjectType());
    return type;
}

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

// Writing a value's content into a fresh stream. Arrays: both dimensions, then each
// element.
template <class T>
void encode(ZORMarshaller_19_0& s, const T& v) {
    Element<T>::write(s, v);
}
void encode(ZORMarshaller_19_0& s, const WeakRecord& target) {
    s.insertInterface(target.lockReference().getService());
}
void encode(ZORMarshaller_19_0& s, const ReferenceValue& v) {
    encode(s, v.target);
}
template <class Array>
void encodeArray(ZORMarshaller_19_0& s, const Array& array) {
    s.insertUInt64(array.dim1);
    s.insertUInt64(array.dim2);
    for (const auto& e : array.elements) encode(s, e);
}
template <class T>
void encode(ZORMarshaller_19_0& s, const ArrayValue<T>& v) {
    encodeArray(s, v);
}
void encode(ZORMarshaller_19_0& s, const ReferenceArrayValue& v) {
    encodeArray(s, v);
}

// The dimensions of a marshalled array and its element count, tested against the bytes
// that are left, so that no count taken from the stream is trusted blindly.
ZORResult_19_0 readDimensions(const ZORMarshaller_19_0& s, const ZORUInt8*& cursor,
                              ZORUInt64 minimumSize, ZORUInt64& dim1, ZORUInt64& dim2,
                              ZORUInt64& count) {
    s.extractUInt64(&dim1, cursor);
    s.extractUInt64(&dim2, cursor);
    if (dim2 != 0 && dim1 > std::numeric_limits<ZORUInt64>::max() / dim2)
        return failure(CAE::kInvalidArgument, "array dimensions overflow");
    count = dim2 != 0 ? dim1 * dim2 : dim1;
    if (count > s.remaining(cursor) / minimumSize)
        return failure(CAE::kInvalidArgument, "array holds fewer elements than it claims");
    return {};
}

template <class T>
bool decodeArrayAs(const ZORTypeCode_19_0& content, const ZORMarshaller_19_0& s,
                   const ZORUInt8*& cursor, Value& value, ZORResult_19_0& result) {
    if (!content.equal(Element<T>::type())) return false;
    ArrayValue<T> array;
    ZORUInt64 count = 0;
    result = readDimensions(s, cursor, minimumElementSize<T>(), array.dim1, array.dim2, count);
    if (!result.isOk()) return true;
    array.elements.reserve(count);
    for (ZORUInt64 i = 0; i < count; ++i) array.elements.push_back(Element<T>::read(s, cursor));
    value = std::move(array);
    return true;
}

ZORResult_19_0 decodeArray(const ZORTypeCode_19_0& type, const ZORMarshaller_19_0& s,
                           const ModelState& model, Value& value) {
    const ZORTypeCode_19_0 content = type->getContentType();
    if (!content) return failure(CAE::kInvalidArgument, "an array without element type");
    const ZORUInt8* cursor = nullptr;
    s.getReadPosition(cursor);
    ZORResult_19_0 result;
#define ZOR_PFW_DECODE_ARRAY(Name, Element) \
    if (decodeArrayAs<Element>(content, s, cursor, value, result)) return result;
    ZOR_PFW_ARRAY_ATTRIBUTE_TYPES(ZOR_PFW_DECODE_ARRAY)
#undef ZOR_PFW_DECODE_ARRAY
    if (!content.equal(persistentObjectType()))
        return failure(CAE::kNotSupported, "arrays of " + content->getName() + " are not kept");
    ReferenceArrayValue array;
    ZORUInt64 count = 0;
    result = readDimensions(s, cursor, kMinimumReferenceSize, array.dim1, array.dim2, count);
    if (!result.isOk()) return result;
    array.elements.resize(count);
    for (ZORUInt64 i = 0; i < count; ++i) {
        ZORIServiceInterface* service = nullptr;
        s.extractInterface(&service, cursor);
        result = weakReferenceTo(service, model, array.elements[i]);
        if (!result.isOk()) return result;
    }
    value = std::move(array);
    return {};
}

template <class T>
bool decodeAs(const ZORTypeCode_19_0& type, const ZORMarshaller_19_0& s, Value& value) {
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
    if (result.isOk()) value = std::move(reference);
    return result;
}

ZORResult_19_0 decode(const ZORAny_19_0& any, const ModelState& model, Value& value) {
    const ZORTypeCode_19_0 type = any.getType();
    const ZORMarshaller_19_0* s = any.streamFor(type);
    if (!s) return failure(CAE::kInvalidArgument, "the value is blocked and cannot be read");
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
            if (!type.equal(persistentObjectType()))
                return failure(CAE::kRefused, "a record keeps references to records only, not to " +
                                                  type->getName());
            return decodeReference(*s, model, value);
        case tk_array:
            if (type->isDynamicArray()) return decodeArray(type, *s, model, value);
            break;
        default:
            break;
    }
    value = any;
    return {};
}

}  // namespace

ZORResult_19_0 weakReferenceTo(ZORIServiceInterface* service, const ModelState& model,
                               WeakRecord& reference) {
    if (!service) {
        reference = WeakRecord();
        return {};
    }
    Record* record = Record::fromService(service);
    if (!record) return failure(CAE::kInvalidArgument, "not a record of this framework");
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
            else
                any.insertAs(typeOf(v), [&](ZORMarshaller_19_0& s) { encode(s, v); });
        },
        value);
}

ZORUString valueTypeName(const Value& value) {
    const ZORTypeCode_19_0 type = std::visit([](const auto& v) { return typeOf(v); }, value);
    return type ? ZORUString::fromUTF8(type->getName()) : ZORUString();
}

void referenceToAny(const PersistentRef& reference, ZORAny_19_0& any) {
    any.insertAs(persistentObjectType(),
                 [&](ZORMarshaller_19_0& s) { s.insertInterface(reference.getService()); });
}

}  // namespace ZOR::Pfw
