// The result of a framework call: a code (0 is success) and counted shared detail data.
//
// Text of a result (toString): the message given at construction, or, when there is
// none, "Error <code>" for a failed result and "" for success. With a non-zero second
// argument every parameter added with addParam follows, each after one blank. The first
// argument (an indent) is accepted and has no effect.
//
// The three-integer constructor takes (code, facility, severity); facility and severity
// are kept in the detail data and do not change the text.
#pragma once

#include <ZOR/ZORTypes.h>

#include <string>

namespace ZOR {

struct ZORResultData;  // the kernel's, opaque
void addDataReference(ZORResultData* data);
void releaseDataReference(ZORResultData* data);

class ZORMarshaller_19_0;

class ZORResult_19_0 {
  public:
    ZORResult_19_0() noexcept = default;
    explicit ZORResult_19_0(ZORInt32 code) noexcept : m_code(code) {}
    ZORResult_19_0(ZORInt32 code, ZORInt32 facility, ZORInt32 severity);
    // A failed (or successful) result carrying a message of its own.
    ZORResult_19_0(ZORInt32 code, const std::string& message);

    ZORResult_19_0(const ZORResult_19_0& other) noexcept
        : m_code(other.m_code), m_data(other.m_data) {
        if (m_data) addDataReference(m_data);
    }
    ZORResult_19_0(ZORResult_19_0&& other) noexcept : m_code(other.m_code), m_data(other.m_data) {
        other.m_code = 0;
        other.m_data = nullptr;
    }
    ~ZORResult_19_0() {
        if (m_data) releaseDataReference(m_data);
    }
    ZORResult_19_0& operator=(const ZORResult_19_0& other) noexcept {
        m_code = other.m_code;
        if (m_data != other.m_data) {
            if (m_data) releaseDataReference(m_data);
            m_data = other.m_data;
            if (m_data) addDataReference(m_data);
        }
        return *this;
    }
    // From a temporary: code and data are exchanged; the temporary releases the old data.
    ZORResult_19_0& operator=(ZORResult_19_0&& other) noexcept {
        std::swap(m_code, other.m_code);
        std::swap(m_data, other.m_data);
        return *this;
    }

    bool isOk() const noexcept { return m_code == 0; }
    ZORInt32 getCode() const noexcept { return m_code; }
    ZORResultData* getData() const noexcept { return m_data; }

    std::string toString(ZORInt32 indent, ZORInt32 withParams) const;
    void addParam(const std::string& param);

    void marshaller_insert(ZORMarshaller_19_0& stream) const;
    void marshaller_extract(ZORMarshaller_19_0& stream, const ZORUInt8*& cursor);

  private:
    ZORInt32 m_code = 0;
    ZORResultData* m_data = nullptr;
};

}  // namespace ZOR
