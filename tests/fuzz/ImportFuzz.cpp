// Values from arbitrary bytes: the bytes are imported, then every extraction reads the value.
// With the first byte odd the rest is imported as it stands (the header's checks); with it
// even the rest becomes the stream of a value of a known type, chosen by that byte, so that
// the extractions see streams of every type. Whatever the input, the outcome is a value or a
// framework exception; a crash, an overread, undefined behaviour, or bytes that import but do
// not export to themselves again is a finding.
#include <ZOR/ZORDynAny.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "binding/Marshalling.h"

using namespace ZOR;

namespace {

// The UUIDs of every type whose values the component reads, sequences and arrays included.
const std::vector<ZORUUID>& typeUuids() {
    static const std::vector<ZORUUID> uuids = [] {
        std::vector<std::string> out;
        for (const char* element :
             {"ZOR.ZORInt8", "ZOR.ZORUInt8", "ZOR.ZORInt16", "ZOR.ZORUInt16", "ZOR.ZORInt32",
              "ZOR.ZORUInt32", "ZOR.ZORInt64", "ZOR.ZORUInt64", "ZOR.ZORReal32", "ZOR.ZORReal64",
              "ZOR.ZORBool", "ZOR.ZORUString", "ZOR.Util.Units.FloatValue",
              "ZOR.PersistenceFW.CAEData.IPersistentObject"}) {
            out.push_back(element);
            out.push_back(std::string(element) + "Sequence");
            out.push_back(std::string(element) + "DynamicArray");
        }
        out.push_back("ZOR.PersistenceFW.CAEData.FloatValueSequence");
        out.push_back("ZOR.ZORResult");
        std::vector<ZORUUID> ids;
        for (const std::string& name : out) ids.push_back(genUUID_19_0(name));
        return ids;
    }();
    return uuids;
}

void put(std::vector<ZORUInt8>& out, ZORUInt64 word, bool bigEndian) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<ZORUInt8>(word >> (bigEndian ? 56 - 8 * i : 8 * i)));
}

template <class T>
void extract(const ZORAny_19_0& any) {
    T target{};
    try {
        any >>= target;
    } catch (const ZORException_19&) {
    }
}

void readEveryWay(const ZORAny_19_0& any) {
#define ZOR_FUZZ_SEQUENCE(T) extract<ZORSequence<T>>(any);
    ZOR_ANY_SEQUENCE_ELEMENTS(ZOR_FUZZ_SEQUENCE)
#undef ZOR_FUZZ_SEQUENCE
#define ZOR_FUZZ_SCALAR(name, type) extract<type>(any);
    ZOR_MARSHALLER_SCALARS(ZOR_FUZZ_SCALAR)
#undef ZOR_FUZZ_SCALAR
    extract<ZORBool>(any);
    extract<ZORUString>(any);
    extract<Util::Units::FloatValue>(any);
    extract<PersistentObjectReference>(any);

    ZORTypeCode_19_0 elementType;
    ZORUntypedArray elements;
    ZORUInt64 length = 0, dim2 = 0;
    any.extractArray(elementType, elements, length, dim2);
    try {
        const ZORDynAny_19_0 view(any);
        view.getInterface();
        ZORSequence<ZORAny_19_0> components;
        if (view.getComponents(components))
            for (const ZORAny_19_0& component : components) readEveryWay(component);
    } catch (const ZORException_19&) {
    }
    any.extractAs(getTC<ZORResult_19_0>(),
                  [](const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor) {
                      ZORMarshaller_19_0 copy(stream);
                      const ZORUInt8* at = nullptr;
                      copy.getReadPosition(at);
                      ZORResult_19_0 result;
                      try {
                          result.marshaller_extract(copy, at);
                      } catch (const ZORException_19&) {
                      }
                      (void)cursor;
                  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ZORSequence<ZORUInt8> bytes;
    std::vector<ZORUInt8>& in = bytes.writableElements();
    if (data[0] & 1) {
        in.assign(data + 1, data + size);
    } else {
        const auto& uuids = typeUuids();
        const ZORUUID& uuid = uuids[(data[0] >> 1) % uuids.size()];
        put(in, uuid.hi, true);
        put(in, uuid.lo, true);
        put(in, size - 1, false);
        in.insert(in.end(), data + 1, data + size);
    }
    ZORAny_19_0 any;
    try {
        any.importFromSequence(bytes);
    } catch (const ZORException_19&) {
        return 0;  // malformed bytes: the expected outcome
    }
    ZORSequence<ZORUInt8> again;
    any.exportToSequence(again);
    if (again.elements() != bytes.elements()) __builtin_trap();
    readEveryWay(any);
    return 0;
}
