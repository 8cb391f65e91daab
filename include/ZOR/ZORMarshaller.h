// The framework's marshalled stream: typed inserts at the end, typed extracts through a
// read cursor of the caller's. Every extract is checked against the end of the stream: a
// read past it, a count larger than the bytes left could hold, or a malformed value raises
// a framework exception (ZORUserException_19) and writes nothing to the target.
//
// This kernel's byte layout: scalars in host byte order, unaligned; a bool as one byte, 0
// or 1; a UnicodeString as its UTF-16 length (UInt32) and its code units; a byte string as
// its length (UInt32) and its bytes; an interface reference as a UInt32, 0 for null and
// otherwise 1 + the index of the reference that the stream holds for it. Type codes are
// not written: the reads that follow find the fields in the order they were inserted.
#pragma once

#include <ZOR/ZORSequence.h>
#include <ZOR/ZORSmartPointer.h>
#include <ZOR/ZORTypeCode.h>
#include <ZOR/ZORTypes.h>

#include <string>
#include <vector>

namespace ZOR {

// X(name, type): the fixed-width scalars, in the order the marshaller declares them.
#define ZOR_MARSHALLER_SCALARS(X)                                                 \
    X(UInt8, ZORUInt8)                                                            \
    X(UInt16, ZORUInt16)                                                          \
    X(UInt32, ZORUInt32) X(UInt64, ZORUInt64) X(Int8, ZORInt8) X(Int16, ZORInt16) \
        X(Int32, ZORInt32) X(Int64, ZORInt64) X(Real32, ZORReal32) X(Real64, ZORReal64)

class ZORMarshaller_19_0 {
  public:
    ZORMarshaller_19_0() = default;
    // A copy holds its own references to the services the source holds.
    ZORMarshaller_19_0(const ZORMarshaller_19_0&) = default;
    ZORMarshaller_19_0(ZORMarshaller_19_0&&) noexcept = default;
    ZORMarshaller_19_0& operator=(const ZORMarshaller_19_0&) = default;
    ZORMarshaller_19_0& operator=(ZORMarshaller_19_0&&) noexcept = default;
    ~ZORMarshaller_19_0() = default;

#define ZOR_MARSHALLER_INSERT(name, type)  \
    void insert##name(type value) {        \
        insertBytes(&value, sizeof value); \
    }
    ZOR_MARSHALLER_SCALARS(ZOR_MARSHALLER_INSERT)
#undef ZOR_MARSHALLER_INSERT
    void insertBool(ZORBool value) {
        insertUInt8(value ? 1 : 0);
    }
    void insertUString(const ZORUString& value);
    void insertString(const std::string& value);
    // The stream keeps one counted reference to the service for its own lifetime.
    void insertInterface(ZORIServiceInterface* service);
    // Writes nothing: the reads that follow start at the value's fields.
    void insertTypeCode(ZORTypeCode_19_0 /*type*/) {}
    // An element count; raises when it exceeds what the format holds (32 bits).
    void insertCount(ZORUInt64 count);
    void insertBytes(const void* data, ZORUInt64 size);

#define ZOR_MARSHALLER_EXTRACT(name, type)                            \
    void extract##name(type* target, const ZORUInt8*& cursor) const { \
        extractBytes(target, sizeof *target, cursor);                 \
    }
    ZOR_MARSHALLER_SCALARS(ZOR_MARSHALLER_EXTRACT)
#undef ZOR_MARSHALLER_EXTRACT
    void extractBool(ZORBool* target, const ZORUInt8*& cursor) const;
    void extractUString(ZORUString& target, const ZORUInt8*& cursor) const;
    void extractString(std::string& target, const ZORUInt8*& cursor) const;
    // The service pointer as the stream holds it; no reference is added for the caller,
    // who counts its own (for example through narrow) while the stream still lives.
    void extractInterface(ZORIServiceInterface** target, const ZORUInt8*& cursor) const;
    // An element count, checked against the bytes left: each element takes at least
    // minElementSize bytes, so a larger count cannot be genuine and raises.
    ZORUInt32 extractCount(const ZORUInt8*& cursor, ZORUInt64 minElementSize) const;
    void extractBytes(void* target, ZORUInt64 size, const ZORUInt8*& cursor) const;

    // Sets the cursor to the start of the data.
    void getReadPosition(const ZORUInt8*& cursor) const {
        cursor = m_bytes.data();
    }
    // Bytes between the cursor and the end; raises for a cursor outside this stream.
    ZORUInt64 remaining(const ZORUInt8* cursor) const;

    const std::vector<ZORUInt8>& bytes() const noexcept {
        return m_bytes;
    }
    ZORUInt64 referenceCount() const noexcept {
        return m_references.size();
    }
    // Empties the stream and releases the references it holds.
    void clear() noexcept;

  private:
    std::vector<ZORUInt8> m_bytes;
    std::vector<ZORIService> m_references;
};

// The kernel's marshalling of sequences of scalars and strings: the element count
// (UInt32), then each element. An extraction fills the target only once the whole
// sequence has been read; on failure the target is unchanged.
#define ZOR_KERNEL_SEQUENCE_ELEMENTS(X)                                                     \
    X(ZORInt8)                                                                              \
    X(ZORUInt8)                                                                             \
    X(ZORInt16) X(ZORUInt16) X(ZORInt32) X(ZORUInt32) X(ZORInt64) X(ZORUInt64) X(ZORReal32) \
        X(ZORReal64) X(ZORBool) X(ZORUString)

#define ZOR_DECLARE_KERNEL_SEQUENCE_MARSHALLING(T)                                         \
    void ZORMarshaller_insert(const ZORSequence<T>& sequence, ZORMarshaller_19_0& stream); \
    void ZORMarshaller_extract(ZORSequence<T>& sequence, const ZORMarshaller_19_0& stream, \
                               const ZORUInt8*& cursor);
ZOR_KERNEL_SEQUENCE_ELEMENTS(ZOR_DECLARE_KERNEL_SEQUENCE_MARSHALLING)
#undef ZOR_DECLARE_KERNEL_SEQUENCE_MARSHALLING

}  // namespace ZOR
