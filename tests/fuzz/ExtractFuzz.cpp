// Extraction from arbitrary bytes: the first byte chooses what is read, the rest is the
// stream. Whatever the input, the outcome is a value or a framework exception; a crash, an
// overread or undefined behaviour is a finding.
#include <cstddef>
#include <cstdint>

#include "binding/Marshalling.h"

using namespace ZOR;

namespace {

// A service that implements no persistent-object interface: taking it as a reference
// raises the cast failure.
struct ForeignService : ZORIServiceInterface {
    void addReference() override {}
    void releaseReference(void** released) override { *released = nullptr; }
    ZORInt32 getInterface(const ZORUUID&, void**) override { return 1; }
    std::string getServiceName() override { return "fuzz:ForeignService"; }
    ZORInt64 getInstanceID() override { return 0; }
};
ForeignService g_foreign;

// The type code that an extraction into T expects.
template <class T>
ZORTypeCode_19_0 expectedType() {
    return getTC<T>();
}
template <>
ZORTypeCode_19_0 expectedType<PersistentObjectReference>() {
    return getTC<PersistenceFW::CAEData::IPersistentObjectInterface>();
}

// Through a typed value of the type the target expects.
template <class T>
void asValue(const std::uint8_t* data, std::size_t size) {
    ZORAny_19_0 any;
    ZORMarshaller_19_0& stream = any.initializeStream();
    stream.insertBytes(data, size);
    any.setData(expectedType<T>(), stream);
    T target{};
    any >>= target;
}

// Straight from a stream that holds a null and a foreign reference ahead of the bytes.
template <class Sequence>
void fromStreamWithReferences(const std::uint8_t* data, std::size_t size) {
    ZORMarshaller_19_0 stream;
    stream.insertInterface(&g_foreign);
    stream.insertBytes(data, size);
    const ZORUInt8* cursor = nullptr;
    stream.getReadPosition(cursor);
    cursor += sizeof(ZORUInt32);
    Sequence target;
    ZORMarshaller_extract(target, stream, cursor);
}

void asResult(const std::uint8_t* data, std::size_t size) {
    ZORMarshaller_19_0 stream;
    stream.insertBytes(data, size);
    const ZORUInt8* cursor = nullptr;
    stream.getReadPosition(cursor);
    ZORResult_19_0 result;
    result.marshaller_extract(stream, cursor);
}

using Extraction = void (*)(const std::uint8_t*, std::size_t);
#define ZOR_FUZZ_SEQUENCE(T) &asValue<ZORSequence<T>>,
constexpr Extraction kExtractions[] = {
    ZOR_ANY_SEQUENCE_ELEMENTS(ZOR_FUZZ_SEQUENCE)  // every sequence kind
        & asValue<ZORInt8>,
    &asValue<ZORUInt16>,
    &asValue<ZORInt64>,
    &asValue<ZORReal64>,
    &asValue<ZORBool>,
    &asValue<ZORUString>,
    &asValue<Util::Units::FloatValue>,
    &asValue<PersistentObjectReference>,
    &fromStreamWithReferences<PersistentObjectReferenceSequence>,
    &asResult,
};
#undef ZOR_FUZZ_SEQUENCE

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Extraction extract = kExtractions[data[0] % std::size(kExtractions)];
    try {
        extract(data + 1, size - 1);
    } catch (const ZORException_19&) {
        // a malformed stream: the expected outcome
    }
    return 0;
}
