/*
 * Writes values into a growing byte stream and reads them back through a cursor that the caller
 * owns. Variable-length values go out as a 32-bit count followed by their content, while
 * interfaces go into a side table and leave only their index in the bytes. The composite readers
 * work on a copy of the cursor and store target and cursor last, so a malformed stream raises and
 * leaves both as they were. Bounds checks all rest on remaining().
 */
#include <ZOR/ZORMarshaller.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace ZOR {
namespace {

// Callers rely on this never returning: they carry on after the check without an else branch.
[[noreturn]] void raiseMalformed(const char* what) {
    ZORUserException_19 e(std::string("ZORMarshaller_19_0: ") + what, false);
    e.throwit("ZORException");
}

constexpr ZORUInt64 kMaxCount = std::numeric_limits<ZORUInt32>::max();

}  // namespace

void ZORMarshaller_19_0::insertBytes(const void* data, ZORUInt64 size) {
    if (size == 0) return;
    const auto* bytes = static_cast<const ZORUInt8*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

// Raises before anything is written, so an oversized text or sequence leaves no partial entry in
// the stream.
void ZORMarshaller_19_0::insertCount(ZORUInt64 count) {
    if (count > kMaxCount) raiseMalformed("count too large for the stream format");
    insertUInt32(static_cast<ZORUInt32>(count));
}

void ZORMarshaller_19_0::insertUString(const ZORUString& value) {
    const ZORInt32 length = value.length();
    insertCount(static_cast<ZORUInt64>(length));
    // The UTF-16 units are copied as they lie in memory, so the count is in units and the byte
    // size is twice that: "abc" gives count 3 and 6 bytes.
    insertBytes(value.getBuffer(), static_cast<ZORUInt64>(length) * sizeof(UChar));
}

void ZORMarshaller_19_0::insertString(const std::string& value) {
    insertCount(value.size());
    insertBytes(value.data(), value.size());
}

void ZORMarshaller_19_0::insertInterface(ZORIServiceInterface* service) {
    if (!service) {
        insertUInt32(0);
        return;
    }
    // Checked before the table grows, so the new size still fits the 32-bit index written below.
    if (m_references.size() >= kMaxCount) raiseMalformed("too many interface references");
    m_references.emplace_back(service);
    // The index is the position plus one, because 0 stands for a null interface: the first service
    // inserted gets 1. Inserting the same service twice makes two entries.
    insertUInt32(static_cast<ZORUInt32>(m_references.size()));
}

ZORUInt64 ZORMarshaller_19_0::remaining(const ZORUInt8* cursor) const {
    const auto begin = reinterpret_cast<std::uintptr_t>(m_bytes.data());
    const auto at = reinterpret_cast<std::uintptr_t>(cursor);
    const ZORUInt64 size = m_bytes.size();
    // Compares addresses as integers, since ordering pointers from unrelated blocks has no defined
    // result. A cursor exactly at the end is valid and leaves 0 bytes.
    if (at < begin || at - begin > size) raiseMalformed("read cursor outside the stream");
    return size - (at - begin);
}

void ZORMarshaller_19_0::extractBytes(void* target, ZORUInt64 size, const ZORUInt8*& cursor) const {
    // Comes before the test for size 0, so even an empty read rejects a cursor outside the stream.
    if (remaining(cursor) < size) raiseMalformed("read past the end of the stream");
    if (size == 0) return;
    std::memcpy(target, cursor, size);
    cursor += size;
}

void ZORMarshaller_19_0::extractBool(ZORBool* target, const ZORUInt8*& cursor) const {
    const ZORUInt8* at = cursor;
    ZORUInt8 byte = 0;
    extractUInt8(&byte, at);
    if (byte > 1) raiseMalformed("a bool is neither 0 nor 1");
    *target = byte == 1;
    cursor = at;
}

ZORUInt32 ZORMarshaller_19_0::extractCount(const ZORUInt8*& cursor,
                                           ZORUInt64 minElementSize) const {
    const ZORUInt8* at = cursor;
    ZORUInt32 count = 0;
    extractUInt32(&count, at);
    // Dividing avoids the overflow that multiplying the count could cause. With 10 bytes left and
    // 4 per element, 10 / 4 = 2, so a count of 3 raises. Callers size their buffers from the
    // count, so this also keeps a corrupt one from asking for a huge allocation.
    if (minElementSize != 0 && count > remaining(at) / minElementSize)
        raiseMalformed("count exceeds the bytes left in the stream");
    cursor = at;
    return count;
}

void ZORMarshaller_19_0::extractUString(ZORUString& target, const ZORUInt8*& cursor) const {
    const ZORUInt8* at = cursor;
    const ZORUInt32 length = extractCount(at, sizeof(UChar));
    if (length > static_cast<ZORUInt32>(std::numeric_limits<ZORInt32>::max()))
        raiseMalformed("text too long");
    ZORUString text;
    UChar* buffer = text.getBuffer(static_cast<ZORInt32>(length));
    if (!buffer) throw std::bad_alloc();
    extractBytes(buffer, static_cast<ZORUInt64>(length) * sizeof(UChar), at);
    // Closes the buffer opened by getBuffer and sets the length; until then the string can't be
    // used normally.
    text.releaseBuffer(static_cast<ZORInt32>(length));
    target = std::move(text);
    cursor = at;
}

void ZORMarshaller_19_0::extractString(std::string& target, const ZORUInt8*& cursor) const {
    const ZORUInt8* at = cursor;
    const ZORUInt32 length = extractCount(at, 1);
    std::string text(length, '\0');
    extractBytes(text.data(), length, at);
    target = std::move(text);
    cursor = at;
}

void ZORMarshaller_19_0::extractInterface(ZORIServiceInterface** target,
                                          const ZORUInt8*& cursor) const {
    const ZORUInt8* at = cursor;
    ZORUInt32 index = 0;
    extractUInt32(&index, at);
    // Index 0 passes and yields null; with two references, 1 and 2 are valid and 3 raises. Indexes
    // only have meaning together with this stream's own table, which clear() empties along with
    // the bytes.
    if (index > m_references.size()) raiseMalformed("unknown interface reference");
    *target = index == 0 ? nullptr : m_references[index - 1].getService();
    cursor = at;
}

void ZORMarshaller_19_0::clear() noexcept {
    m_bytes.clear();
    m_references.clear();
}

// Kernel sequence marshalling: fixed-width elements travel as one block of bytes, bools one
// byte each, texts one by one.
namespace {

template <class T>
constexpr bool kBulk = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

// The fewest bytes one element can take in the stream, for the check in extractCount. An empty
// text still has its 4-byte count, so three texts need at least 12 bytes.
template <class T>
constexpr ZORUInt64 minimumSize() {
    if constexpr (std::is_same_v<T, ZORUString>)
        return sizeof(ZORUInt32);
    else
        return sizeof(T);
}

template <class T>
void insertSequence(const ZORSequence<T>& sequence, ZORMarshaller_19_0& stream) {
    const auto& elements = sequence.elements();
    stream.insertCount(elements.size());
    if constexpr (kBulk<T>) {
        stream.insertBytes(elements.data(), elements.size() * sizeof(T));
    } else {
        for (const auto& e : elements) {
            if constexpr (std::is_same_v<T, bool>)
                stream.insertBool(e);
            else
                stream.insertUString(e);
        }
    }
}

template <class T>
void extractSequence(ZORSequence<T>& sequence, const ZORMarshaller_19_0& stream,
                     const ZORUInt8*& cursor) {
    const ZORUInt8* at = cursor;
    const ZORUInt32 count = stream.extractCount(at, minimumSize<T>());
    ZORSequence<T> read;
    auto& elements = read.writableElements();
    // The count has been checked against the bytes left, so this can't grow far beyond what the
    // stream could hold.
    elements.resize(count);
    if constexpr (kBulk<T>) {
        stream.extractBytes(elements.data(), ZORUInt64{count} * sizeof(T), at);
    } else {
        for (ZORUInt32 i = 0; i < count; ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                ZORBool b = false;
                stream.extractBool(&b, at);
                elements[i] = b;
            } else {
                stream.extractUString(elements[i], at);
            }
        }
    }
    // Reached only when every element was read; an exception before this leaves the caller's
    // sequence and cursor unchanged.
    sequence = std::move(read);
    cursor = at;
}

}  // namespace

#define ZOR_DEFINE_KERNEL_SEQUENCE_MARSHALLING(T)                                           \
    void ZORMarshaller_insert(const ZORSequence<T>& sequence, ZORMarshaller_19_0& stream) { \
        insertSequence(sequence, stream);                                                   \
    }                                                                                       \
    void ZORMarshaller_extract(ZORSequence<T>& sequence, const ZORMarshaller_19_0& stream,  \
                               const ZORUInt8*& cursor) {                                   \
        extractSequence(sequence, stream, cursor);                                          \
    }
// Expands the macro once per kernel element type, giving each a non-template insert and extract
// pair over the templates above.
ZOR_KERNEL_SEQUENCE_ELEMENTS(ZOR_DEFINE_KERNEL_SEQUENCE_MARSHALLING)
#undef ZOR_DEFINE_KERNEL_SEQUENCE_MARSHALLING

}  // namespace ZOR
