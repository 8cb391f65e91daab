// A typed value of a chosen type over raw stream bytes, for tests of malformed data.
#pragma once

#include <ZOR/ZORAny.h>

#include <vector>

namespace ZOR::Test {

inline ZORAny_19_0 rawValue(const ZORTypeCode_19_0& type, const std::vector<ZORUInt8>& bytes) {
    ZORAny_19_0 any;
    ZORMarshaller_19_0& stream = any.initializeStream();
    stream.insertBytes(bytes.data(), bytes.size());
    any.setData(type, stream);
    return any;
}

}  // namespace ZOR::Test
