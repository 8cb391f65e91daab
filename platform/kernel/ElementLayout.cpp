/*
 * Supplies the functions and sizes by which the kernel allocates, frees, writes and reads one
 * element whose type is known only at run time. Each layout is a constant that pairs an allocator
 * with its matching deleter, and a write with a read that takes the same fields in the same order.
 * elementLayout picks one by kind, and for structs by UUID; callers have to check for null before
 * using it.
 */
#include "ElementLayout.h"

#include <ZOR/ZORSmartPointer.h>

namespace ZOR::Kernel {

// The exception is a local marked as not heap-created, and throwit throws a copy of it. Going
// through throwit also applies the error policy, so each raise adds one to errorPolicyCalls.
void raise(const std::string& text) {
    ZORUserException_19 e(text, false);
    e.throwit("ZORException");
}

namespace {

using Util::Units::FloatValue;

// Elements without a destructor live in a zeroed byte buffer.
template <ZORUInt64 Size>
void* allocateBytes(ZORUInt64 count) {
    // Without the trailing parentheses the bytes would be indeterminate. Three elements of size 8
    // give 24 zero bytes.
    return new unsigned char[count * Size]();
}
template <class T>
void* allocateObjects(ZORUInt64 count) {
    // Default construction gives the empty state. The buffer must be freed as an array of the same
    // T, which is why the layouts name the same type in allocator and deleter.
    return new T[count];
}

// The name is pasted into the constant and both stream calls: Int32 gives kInt32Layout,
// insertInt32 and extractInt32. A scalar takes as many bytes in the stream as in memory, hence the
// repeated size.
#define ZOR_KERNEL_SCALAR_LAYOUT(name, type)                                \
    constexpr ElementLayout k##name##Layout{                                \
        sizeof(type),                                                       \
        sizeof(type),                                                       \
        &allocateBytes<sizeof(type)>,                                       \
        &deleteArrayBuffer,                                                 \
        [](ZORMarshaller_19_0& s, const void* e) {                          \
            s.insert##name(*static_cast<const type*>(e));                   \
        },                                                                  \
        [](const ZORMarshaller_19_0& s, const ZORUInt8*& cursor, void* e) { \
            s.extract##name(static_cast<type*>(e), cursor);                 \
        }};
ZOR_MARSHALLER_SCALARS(ZOR_KERNEL_SCALAR_LAYOUT)
#undef ZOR_KERNEL_SCALAR_LAYOUT

// A bool is one byte in memory, read as true when it is not 0: the buffers the framework
// hands over are byte arrays, where any byte value may stand.
constexpr ElementLayout kBoolLayout{
    1,
    1,
    &allocateBytes<1>,
    &deleteArrayBuffer,
    [](ZORMarshaller_19_0& s, const void* e) {
        s.insertBool(*static_cast<const unsigned char*>(e) != 0);
    },
    [](const ZORMarshaller_19_0& s, const ZORUInt8*& cursor, void* e) {
        // Extracted into a real ZORBool and then stored as 1 or 0: a buffer byte of 7 is written
        // as true and comes back as 1.
        ZORBool value = false;
        s.extractBool(&value, cursor);
        *static_cast<unsigned char*>(e) = value ? 1 : 0;
    }};

constexpr ElementLayout kUStringLayout{
    sizeof(ZORUString),
    sizeof(ZORUInt32),
    &allocateObjects<ZORUString>,
    &deleteElementArray<ZORUString>,
    [](ZORMarshaller_19_0& s, const void* e) {
        s.insertUString(*static_cast<const ZORUString*>(e));
    },
    [](const ZORMarshaller_19_0& s, const ZORUInt8*& cursor, void* e) {
        s.extractUString(*static_cast<ZORUString*>(e), cursor);
    }};

// Sums the fields as they are streamed, so padding in the struct does not count: 2 + 2 * 1 + 8 =
// 12 bytes.
constexpr ZORUInt64 kFloatValueStreamSize =
    sizeof(ZORUInt16) + 2 * sizeof(ZORUInt8) + sizeof(ZORReal64);
constexpr ElementLayout kFloatValueLayout{
    sizeof(FloatValue),
    kFloatValueStreamSize,
    &allocateBytes<sizeof(FloatValue)>,
    &deleteArrayBuffer,
    [](ZORMarshaller_19_0& s, const void* e) {
        const auto& v = *static_cast<const FloatValue*>(e);
        s.insertUInt16(v.unit);
        s.insertUInt8(v.system);
        s.insertUInt8(v.flags);
        s.insertReal64(v.value);
    },
    [](const ZORMarshaller_19_0& s, const ZORUInt8*& cursor, void* e) {
        // Read into a local and assigned at the end, so a raise between two fields leaves the
        // element unchanged instead of half filled.
        FloatValue v;
        s.extractUInt16(&v.unit, cursor);
        s.extractUInt8(&v.system, cursor);
        s.extractUInt8(&v.flags, cursor);
        s.extractReal64(&v.value, cursor);
        *static_cast<FloatValue*>(e) = v;
    }};

// An interface reference: in memory a counted ZORIService, in the stream its index.
constexpr ElementLayout kInterfaceLayout{
    sizeof(ZORIService),
    sizeof(ZORUInt32),
    &allocateObjects<ZORIService>,
    &deleteElementArray<ZORIService>,
    [](ZORMarshaller_19_0& s, const void* e) {
        s.insertInterface(static_cast<const ZORIService*>(e)->getService());
    },
    [](const ZORMarshaller_19_0& s, const ZORUInt8*& cursor, void* e) {
        ZORIServiceInterface* held = nullptr;
        s.extractInterface(&held, cursor);
        *static_cast<ZORIService*>(e) = ZORIService(held);
    }};

const ZORUUID& floatValueUUID() {
    static const ZORUUID uuid = genUUID_19_0("ZOR.Util.Units.FloatValue");
    return uuid;
}

}  // namespace

const ElementLayout* elementLayout(const ZORTypeCode_19_0& type) {
    if (!type || !type->isValid()) return nullptr;
    switch (type->getKind()) {
        case tk_int8:
            return &kInt8Layout;
        case tk_uint8:
            return &kUInt8Layout;
        case tk_int16:
            return &kInt16Layout;
        case tk_uint16:
            return &kUInt16Layout;
        case tk_int32:
            return &kInt32Layout;
        case tk_uint32:
            return &kUInt32Layout;
        case tk_int64:
            return &kInt64Layout;
        case tk_uint64:
            return &kUInt64Layout;
        case tk_real32:
            return &kReal32Layout;
        case tk_real64:
            return &kReal64Layout;
        case tk_bool:
            return &kBoolLayout;
        case tk_string:
            return &kUStringLayout;
        case tk_interface:
            return &kInterfaceLayout;
        case tk_struct:
            // Other structs get null just like an unsupported kind; getComponents then returns
            // false and fromComponents raises.
            return type->getUUID() == floatValueUUID() ? &kFloatValueLayout : nullptr;
        default:
            return nullptr;
    }
}

}  // namespace ZOR::Kernel
