// The framework's typed value: a type code and the value marshalled into a stream, plus a
// flag byte that, while not 0, blocks every extraction.
//
// An insertion starts the stream afresh (initializeStream, which also clears the type, so
// an insertion that fails midway leaves an empty value), writes the value and records its
// type (setData). An extraction reads only when the flag is 0, a type and a stream are
// there and the type equals the expected one; otherwise it answers false and leaves its
// target untouched. Extraction changes nothing: extracting twice reads the same value.
// Copies are deep: each copy owns its stream.
//
// Arrays (kind 28, variable length) have one layout, written and read here only: the type
// is "<element type name>DynamicArray", the stream holds both dimensions (UInt64 each), then
// dim1 * dim2 elements (a dim2 of 0 counting as 1), each as the marshaller writes its kind:
// a scalar, a bool as one byte, a UnicodeString, a FloatValue field by field (16-bit, both
// 8-bit fields, the floating value), an interface reference. In memory, elements are what
// ZORDynamicArray holds: the scalar's own type, one byte per bool, a ZORUString, a
// Util::Units::FloatValue, and a ZORIService for any interface type.
//
// Bytes (exportToSequence, importFromSequence) are stored data and keep this layout:
//   16 bytes  the type's UUID, most significant byte first (its text form's order)
//    8 bytes  the stream's length n, little-endian
//    n bytes  the stream
// An empty value is the zero UUID with length 0 and nothing after it. The blocking flag is
// not part of the bytes: an imported value reads freely.
#pragma once

#include <ZOR/ZORDynamicArray.h>
#include <ZOR/ZORMarshaller.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORTypeCode.h>
#include <ZOR/ZORTypes.h>

#include <memory>
#include <string>
#include <utility>

namespace ZOR {

// Elements taken out of an array value have no C++ type of their own until the caller reads
// the element type: the block carries it, so its deleter never needs a fallback.
template <>
struct ArrayElementType<void> {
    static ZORTypeCode_19_0 fallback() { return {}; }
};
using ZORUntypedArray = ZORDynamicArray<void>;

class ZORAny_19_0 {
  public:
    ZORAny_19_0() noexcept = default;
    ZORAny_19_0(const ZORAny_19_0& other);
    ZORAny_19_0(ZORAny_19_0&& other) noexcept = default;
    ZORAny_19_0& operator=(const ZORAny_19_0& other);
    ZORAny_19_0& operator=(ZORAny_19_0&& other) noexcept = default;
    ~ZORAny_19_0();

    // A fresh, empty stream to write a new value into; the type is cleared.
    ZORMarshaller_19_0& initializeStream();
    // Records the type and the stream as the content. A stream other than the one
    // initializeStream handed out is copied.
    void setData(const ZORTypeCode_19_0& type, ZORMarshaller_19_0& stream);

    ZORTypeCode_19_0 getType() const { return m_type; }
    // The text that describes the value's type: its dotted name ("ZOR.ZORUInt64"); empty
    // when the value has no type.
    std::string getTypeDesc() const { return m_type ? m_type->getName() : std::string(); }
    const ZORMarshaller_19_0* getStream() const noexcept { return m_stream.get(); }
    bool isEmpty() const noexcept { return !m_stream || !m_type; }
    ZORUInt8 getFlag() const noexcept { return m_flag; }
    void setFlag(ZORUInt8 flag) noexcept { m_flag = flag; }

    // The stream to read when the value can be taken as the expected type, else null.
    const ZORMarshaller_19_0* streamFor(const ZORTypeCode_19_0& expected) const;

    // The one insertion and extraction pattern: write(stream) fills a fresh stream that is
    // then recorded under type; read(stream, cursor) runs only when streamFor(expected)
    // allows, from the start of the data.
    template <class Write>
    ZORAny_19_0& insertAs(const ZORTypeCode_19_0& type, Write&& write) {
        ZORMarshaller_19_0& stream = initializeStream();
        write(stream);
        setData(type, stream);
        return *this;
    }
    template <class Read>
    bool extractAs(const ZORTypeCode_19_0& expected, Read&& read) const {
        const ZORMarshaller_19_0* stream = streamFor(expected);
        if (!stream) return false;
        const ZORUInt8* cursor = nullptr;
        stream->getReadPosition(cursor);
        read(*stream, cursor);
        return true;
    }

    // Single scalars and texts. Texts are taken out by the binding's free operator.
#define ZOR_ANY_SCALAR_OPERATORS(name, type) \
    ZORAny_19_0& operator<<=(type value);    \
    bool operator>>=(type& target) const;
    ZOR_MARSHALLER_SCALARS(ZOR_ANY_SCALAR_OPERATORS)
    ZOR_ANY_SCALAR_OPERATORS(Bool, ZORBool)
#undef ZOR_ANY_SCALAR_OPERATORS
    ZORAny_19_0& operator<<=(const ZORUString& value);
    // A literal would otherwise become a bool.
    ZORAny_19_0& operator<<=(const char*) = delete;

    // The value becomes the array of dim1 by dim2 elements of elementType that `data` holds
    // in their memory form (dim2 0 for one dimension). With a deleter the value takes the
    // buffer over: once the elements are in the stream, or when the insertion fails, the
    // deleter receives it with the element type and the total count; without one the
    // buffer stays the caller's. Raises a framework exception, leaving the value empty, for
    // an element type without a layout here, dimensions whose product exceeds 64 bits, or
    // elements claimed without data.
    void insertArray(const void* data, ZORUInt64 dim1, ZORUInt64 dim2, ZORTypeCode_19_0 elementType,
                     ArrayDeleter deleter);
    // The array the value holds: its element type, the elements in a new buffer that
    // `elements` owns (dimensions as stored), its length (dim1) and second dimension. False,
    // with every target untouched, when the value is empty, blocked or no variable-length
    // array, when its elements have no layout here, or when its data are malformed: a
    // dimension product beyond 64 bits, more elements than the bytes present can hold (tested
    // before anything is allocated), an element cut short or no element of its type.
    bool extractArray(ZORTypeCode_19_0& elementType, ZORUntypedArray& elements, ZORUInt64& length,
                      ZORUInt64& dim2) const;

    // `bytes` becomes the value's bytes (layout above). Raises a
    // framework exception, leaving `bytes` untouched, when the value holds interface
    // references: bytes cannot carry a live object.
    void exportToSequence(ZORSequence<ZORUInt8>& bytes) const;
    // The value becomes the one the bytes describe. Raises a framework exception, leaving
    // the value untouched and allocating nothing, for bytes shorter than their fields, a
    // length past their end, bytes after the stream, a type UUID the kernel does not know,
    // or the zero UUID with a stream.
    void importFromSequence(const ZORSequence<ZORUInt8>& bytes);

  private:
    std::unique_ptr<ZORMarshaller_19_0> m_stream;
    ZORTypeCode_19_0 m_type;
    ZORUInt8 m_flag = 0;
};

}  // namespace ZOR
