// The framework's typed value: a type code and the value marshalled into a stream, plus a
// flag byte that, while not 0, blocks every extraction.
//
// An insertion starts the stream afresh (initializeStream, which also clears the type, so
// an insertion that fails midway leaves an empty value), writes the value and records its
// type (setData). An extraction reads only when the flag is 0, a type and a stream are
// there and the type equals the expected one; otherwise it answers false and leaves its
// target untouched. Extraction changes nothing: extracting twice reads the same value.
// Copies are deep: each copy owns its stream.
#pragma once

#include <ZOR/ZORMarshaller.h>
#include <ZOR/ZORTypeCode.h>
#include <ZOR/ZORTypes.h>

#include <memory>
#include <utility>

namespace ZOR {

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

  private:
    std::unique_ptr<ZORMarshaller_19_0> m_stream;
    ZORTypeCode_19_0 m_type;
    ZORUInt8 m_flag = 0;
};

}  // namespace ZOR
