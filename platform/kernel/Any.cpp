#include <ZOR/ZORAny.h>

#include <cstring>
#include <limits>
#include <memory>

#include "ElementLayout.h"
#include "KernelHost.h"

namespace ZOR {

namespace {

// The byte form starts with 24 bytes: the UUID in 16, high half first and each half big-endian,
// then the stream length in 8, little-endian.
constexpr ZORUInt64 kUUIDSize = 16;
constexpr ZORUInt64 kLengthSize = 8;
constexpr ZORUInt64 kHeaderSize = kUUIDSize + kLengthSize;

// dim1 * dim2, a dim2 of 0 counting as 1; false when the product exceeds 64 bits.
bool elementCount(ZORUInt64 dim1, ZORUInt64 dim2, ZORUInt64& count) {
    // Dividing avoids the overflow it tests for: with dim2 = 2 the largest dim1 accepted is 2^63 -
    // 1. On failure count is left as it was.
    if (dim2 != 0 && dim1 > std::numeric_limits<ZORUInt64>::max() / dim2) return false;
    count = dim2 != 0 ? dim1 * dim2 : dim1;
    return true;
}

// A buffer handed over with its deleter, freed on every way out of the insertion.
struct HandedOver {
    void* data;
    ArrayDeleter deleter;
    // A reference, so the type code must outlive this object; in insertArray it is a parameter,
    // which is destroyed after the locals.
    const ZORTypeCode_19_0& elementType;
    ZORUInt64 count;
    ~HandedOver() {
        // Without a deleter the buffer stays with the caller.
        if (deleter && data) deleter(data, elementType, count);
    }
};

void putBigEndian(ZORUInt64 word, ZORUInt8* out) {
    for (int i = 7; i >= 0; --i, word >>= 8) out[i] = static_cast<ZORUInt8>(word);
}
ZORUInt64 getBigEndian(const ZORUInt8* in) {
    ZORUInt64 word = 0;
    for (int i = 0; i < 8; ++i) word = word << 8 | in[i];
    return word;
}
ZORUInt64 getLittleEndian(const ZORUInt8* in) {
    ZORUInt64 word = 0;
    for (int i = 7; i >= 0; --i) word = word << 8 | in[i];
    return word;
}

}  // namespace

// The stream is duplicated, so a later insertion into one value does not show in the other.
ZORAny_19_0::ZORAny_19_0(const ZORAny_19_0& other)
    : m_stream(other.m_stream ? std::make_unique<ZORMarshaller_19_0>(*other.m_stream) : nullptr),
      m_type(other.m_type),
      m_flag(other.m_flag) {}

ZORAny_19_0& ZORAny_19_0::operator=(const ZORAny_19_0& other) {
    if (this != &other) {
        // Copying first means that a copy that raises leaves this value unchanged.
        ZORAny_19_0 copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ZORAny_19_0::~ZORAny_19_0() = default;

ZORMarshaller_19_0& ZORAny_19_0::initializeStream() {
    // The type goes first, so a value whose writing is broken off has no type and streamFor
    // refuses it. setData must follow once the stream is written.
    m_type = ZORTypeCode_19_0();
    if (m_stream)
        m_stream->clear();
    else
        m_stream = std::make_unique<ZORMarshaller_19_0>();
    return *m_stream;
}

void ZORAny_19_0::setData(const ZORTypeCode_19_0& type, ZORMarshaller_19_0& stream) {
    // The value's own stream, as initializeStream answered it, is kept; any other is copied, and
    // the caller keeps theirs.
    if (&stream != m_stream.get()) m_stream = std::make_unique<ZORMarshaller_19_0>(stream);
    m_type = type;
}

const ZORMarshaller_19_0* ZORAny_19_0::streamFor(const ZORTypeCode_19_0& expected) const {
    // The types must be equal; no conversion between scalar types is tried here.
    if (m_flag != 0 || !m_type || !m_stream || !m_type.equal(expected)) return nullptr;
    return m_stream.get();
}

// Extraction reads into a local first, so the target keeps its old value if the read raises.
#define ZOR_DEFINE_ANY_SCALAR_OPERATORS(name, type)                                  \
    ZORAny_19_0& ZORAny_19_0::operator<<=(type value) {                              \
        return insertAs(getTC_ZOR_ZOR##name##_19_0(),                                \
                        [&](ZORMarshaller_19_0& s) { s.insert##name(value); });      \
    }                                                                                \
    bool ZORAny_19_0::operator>>=(type& target) const {                              \
        return extractAs(getTC_ZOR_ZOR##name##_19_0(),                               \
                         [&](const ZORMarshaller_19_0& s, const ZORUInt8*& cursor) { \
                             type value{};                                           \
                             s.extract##name(&value, cursor);                        \
                             target = value;                                         \
                         });                                                         \
    }
ZOR_MARSHALLER_SCALARS(ZOR_DEFINE_ANY_SCALAR_OPERATORS)
ZOR_DEFINE_ANY_SCALAR_OPERATORS(Bool, ZORBool)
#undef ZOR_DEFINE_ANY_SCALAR_OPERATORS

ZORAny_19_0& ZORAny_19_0::operator<<=(const ZORUString& value) {
    return insertAs(getTC_ZOR_ZORUString_19_0(),
                    [&](ZORMarshaller_19_0& s) { s.insertUString(value); });
}

// Arrays ------------------------------------------------------------------------------------

void ZORAny_19_0::insertArray(const void* data, ZORUInt64 dim1, ZORUInt64 dim2,
                              ZORTypeCode_19_0 elementType, ArrayDeleter deleter) {
    ZORUInt64 count = 0;
    const bool countFits = elementCount(dim1, dim2, count);
    // Set up before the first check that can raise, so a rejected buffer is freed too. When the
    // dimensions overflow there is no usable product, and the deleter is told dim1 instead.
    const HandedOver handedOver{const_cast<void*>(data), deleter, elementType,
                                countFits ? count : dim1};
    // The old value is dropped before the checks, so a rejected array leaves this value without a
    // type.
    initializeStream();
    const Kernel::ElementLayout* layout = Kernel::elementLayout(elementType);
    if (!layout)
        Kernel::raise("ZORAny_19_0::insertArray: no array layout for elements of " +
                      (elementType ? elementType->getName() : std::string("no type")));
    if (!countFits) Kernel::raise("ZORAny_19_0::insertArray: array dimensions overflow");
    // Null data is accepted for an array of no elements.
    if (count != 0 && !data) Kernel::raise("ZORAny_19_0::insertArray: elements without data");
    const ZORTypeCode_19_0 arrayType = Kernel::dynamicArrayTypeOf(elementType);
    insertAs(arrayType, [&](ZORMarshaller_19_0& stream) {
        // Both dimensions are written as given, so a dim2 of 0 survives the round trip: (5, 0)
        // stores five elements and reads back as (5, 0), not (5, 1).
        stream.insertUInt64(dim1);
        stream.insertUInt64(dim2);
        const auto* element = static_cast<const unsigned char*>(data);
        for (ZORUInt64 i = 0; i < count; ++i, element += layout->memorySize)
            layout->write(stream, element);
    });
}

bool ZORAny_19_0::extractArray(ZORTypeCode_19_0& elementType, ZORUntypedArray& elements,
                               ZORUInt64& length, ZORUInt64& dim2) const {
    if (!m_type || m_type->getKind() != tk_array || !m_type->isDynamicArray()) return false;
    const ZORMarshaller_19_0* stream = streamFor(m_type);
    if (!stream) return false;
    ZORTypeCode_19_0 content = m_type->getContentType();
    const Kernel::ElementLayout* layout = Kernel::elementLayout(content);
    if (!layout) return false;
    const ZORUInt8* cursor = nullptr;
    stream->getReadPosition(cursor);
    ZORUInt64 first = 0, second = 0, count = 0;
    if (stream->remaining(cursor) < 2 * sizeof(ZORUInt64)) return false;
    stream->extractUInt64(&first, cursor);
    stream->extractUInt64(&second, cursor);
    if (!elementCount(first, second, count)) return false;
    if (count > stream->remaining(cursor) / layout->minimumStreamSize) return false;
    void* data = layout->allocate(count);
    const auto free = [&] { layout->deleter(data, content, count); };
    ZORUntypedArray taken;
    try {
        auto* element = static_cast<unsigned char*>(data);
        for (ZORUInt64 i = 0; i < count; ++i, element += layout->memorySize)
            layout->read(*stream, cursor, element);
        // A block that cannot be had leaves the elements here, to be freed below.
        taken = ZORUntypedArray(data, first, second, layout->deleter, content);
    } catch (const ZORException_19&) {
        free();  // an element cut short, or none of its type
        return false;
    } catch (...) {
        free();
        throw;
    }
    elementType = std::move(content);
    elements = std::move(taken);
    length = first;
    dim2 = second;
    return true;
}

// Bytes -------------------------------------------------------------------------------------

void ZORAny_19_0::exportToSequence(ZORSequence<ZORUInt8>& bytes) const {
    // Built aside, so the caller's sequence is unchanged if the export raises.
    ZORSequence<ZORUInt8> out;
    auto& written = out.writableElements();
    if (isEmpty()) {
        // An empty value becomes a header of 24 zero bytes, which import turns back into an empty
        // value.
        written.assign(kHeaderSize, 0);
    } else {
        if (m_stream->referenceCount() != 0)
            Kernel::raise("ZORAny_19_0::exportToSequence: a value of " + m_type->getName() +
                          " holds interface references, which bytes cannot carry");
        const std::vector<ZORUInt8>& stream = m_stream->bytes();
        written.resize(kHeaderSize + stream.size());
        const ZORUUID uuid = m_type->getUUID();
        putBigEndian(uuid.hi, written.data());
        putBigEndian(uuid.lo, written.data() + 8);
        // Lowest byte first: a stream of 300 bytes is written as 2C 01 and six zero bytes.
        ZORUInt64 n = stream.size();
        for (ZORUInt64 i = 0; i < kLengthSize; ++i, n >>= 8)
            written[kUUIDSize + i] = static_cast<ZORUInt8>(n);
        // An empty vector may answer a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!stream.empty())
            std::memcpy(written.data() + kHeaderSize, stream.data(), stream.size());
    }
    bytes = std::move(out);
}

void ZORAny_19_0::importFromSequence(const ZORSequence<ZORUInt8>& bytes) {
    const std::vector<ZORUInt8>& in = bytes.elements();
    if (in.size() < kHeaderSize)
        Kernel::raise("ZORAny_19_0::importFromSequence: " + std::to_string(in.size()) +
                      " bytes are fewer than the type and length take");
    const ZORUUID uuid{getBigEndian(in.data()), getBigEndian(in.data() + 8)};
    const ZORUInt64 length = getLittleEndian(in.data() + kUUIDSize);
    // Cannot wrap, since shorter input was refused above. For 30 bytes of input this is 6, and the
    // stored length must be exactly 6.
    const ZORUInt64 present = in.size() - kHeaderSize;
    if (length > present)
        Kernel::raise("ZORAny_19_0::importFromSequence: a stream of " + std::to_string(length) +
                      " bytes where " + std::to_string(present) + " follow");
    if (length < present)
        Kernel::raise("ZORAny_19_0::importFromSequence: " + std::to_string(present - length) +
                      " bytes after the stream");
    if (uuid == ZORUUID{}) {
        if (length != 0) Kernel::raise("ZORAny_19_0::importFromSequence: a stream without a type");
        *this = ZORAny_19_0();
        return;
    }
    ZORTypeCode_19_0 type = getCachedTypeCode_19_0(uuid, true);
    if (!type) Kernel::raise("ZORAny_19_0::importFromSequence: unknown type " + uuid.toString());
    // Filled aside and moved in at the end, so input that is refused leaves this value as it was.
    ZORAny_19_0 imported;
    ZORMarshaller_19_0& stream = imported.initializeStream();
    stream.insertBytes(in.data() + kHeaderSize, length);
    // The stream is the imported value's own, so this only sets the type that initializeStream
    // cleared.
    imported.setData(type, stream);
    *this = std::move(imported);
}

}  // namespace ZOR
