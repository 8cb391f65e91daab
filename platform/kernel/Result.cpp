/*
 * Implements a result as a code plus optional, reference-counted detail data: message, parameters,
 * facility and severity. The detail block is created by the constructors here, by addParam on
 * first need, or by reading a stream that carries one. Writing and reading must keep the same
 * field order.
 */
#include <ZOR/ZORMarshaller.h>
#include <ZOR/ZORResult.h>

#include <atomic>
#include <vector>

#include "KernelHost.h"

namespace ZOR {

struct ZORResultData {
    std::string message;
    std::vector<std::string> params;
    ZORInt32 facility = 0;
    ZORInt32 severity = 0;
    // Starts at 1 for the result that creates the block, so creators must not add a reference of
    // their own.
    std::atomic<int> refs{1};
};

void addDataReference(ZORResultData* data) {
    data->refs.fetch_add(1, std::memory_order_relaxed);
}

void releaseDataReference(ZORResultData* data) {
    // The acquire-release order makes other threads' earlier writes to the block visible before
    // the last holder deletes it.
    if (data->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete data;
}

// Makes detail data even when facility and severity are both 0.
ZORResult_19_0::ZORResult_19_0(ZORInt32 code, ZORInt32 facility, ZORInt32 severity)
    : m_code(code), m_data(new ZORResultData) {
    m_data->facility = facility;
    m_data->severity = severity;
}

ZORResult_19_0::ZORResult_19_0(ZORInt32 code, const std::string& message)
    : m_code(code), m_data(new ZORResultData) {
    m_data->message = message;
}

// A message takes precedence over the code, and code 0 without a message gives empty text. Code 5
// with parameters a and b gives "Error 5 a b" if withParams is nonzero, else "Error 5".
std::string ZORResult_19_0::toString(ZORInt32, ZORInt32 withParams) const {
    std::string text;
    if (m_data && !m_data->message.empty())
        text = m_data->message;
    else if (m_code != 0)
        text = "Error " + std::to_string(m_code);
    if (m_data && withParams)
        for (const auto& p : m_data->params) text += " " + p;
    return text;
}

void ZORResult_19_0::addParam(const std::string& param) {
    if (!m_data) m_data = new ZORResultData;
    m_data->params.push_back(param);
}

// Layout: the code, a bool for detail data and, when there is some, its message, facility,
// severity and parameters.
void ZORResult_19_0::marshaller_insert(ZORMarshaller_19_0& stream) const {
    stream.insertInt32(m_code);
    stream.insertBool(m_data != nullptr);
    if (!m_data) return;
    stream.insertString(m_data->message);
    stream.insertInt32(m_data->facility);
    stream.insertInt32(m_data->severity);
    stream.insertCount(m_data->params.size());
    for (const auto& p : m_data->params) stream.insertString(p);
}

// The result changes only once the whole value has been read.
void ZORResult_19_0::marshaller_extract(ZORMarshaller_19_0& stream, const ZORUInt8*& cursor) {
    const ZORUInt8* at = cursor;
    ZORResult_19_0 read;
    ZORBool hasData = false;
    stream.extractInt32(&read.m_code, at);
    stream.extractBool(&hasData, at);
    if (hasData) {
        read.m_data = new ZORResultData;
        stream.extractString(read.m_data->message, at);
        stream.extractInt32(&read.m_data->facility, at);
        stream.extractInt32(&read.m_data->severity, at);
        // Each parameter takes at least its own 4-byte count, which bounds the resize below.
        const ZORUInt32 count = stream.extractCount(at, sizeof(ZORUInt32));
        read.m_data->params.resize(count);
        for (auto& p : read.m_data->params) stream.extractString(p, at);
    }
    *this = std::move(read);
    cursor = at;
}

namespace Kernel {
int referenceCount(const ZORResult_19_0& result) {
    return result.getData() ? result.getData()->refs.load() : 0;
}
}  // namespace Kernel

}  // namespace ZOR
