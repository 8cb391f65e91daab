// The parts of a framework result that its text does not show: whether it carries detail
// data, and the facility, severity and parameters kept there. Read back through the result's
// own marshalled form.
#pragma once

#include <ZOR/ZORMarshaller.h>
#include <ZOR/ZORResult.h>

#include <string>
#include <vector>

namespace ZOR::Test {

struct ResultParts {
    ZORInt32 code = 0;
    bool withData = false;
    ZORInt32 facility = 0;
    ZORInt32 severity = 0;
    std::vector<std::string> params;
};

inline ResultParts partsOf(const ZORResult_19_0& result) {
    ZORMarshaller_19_0 stream;
    result.marshaller_insert(stream);
    const ZORUInt8* at = nullptr;
    stream.getReadPosition(at);
    ResultParts parts;
    ZORBool withData = false;
    stream.extractInt32(&parts.code, at);
    stream.extractBool(&withData, at);
    parts.withData = withData;
    if (!withData) return parts;
    std::string message;
    stream.extractString(message, at);
    stream.extractInt32(&parts.facility, at);
    stream.extractInt32(&parts.severity, at);
    parts.params.resize(stream.extractCount(at, sizeof(ZORUInt32)));
    for (std::string& p : parts.params) stream.extractString(p, at);
    return parts;
}

}  // namespace ZOR::Test
