#include <ZOR/ZORAny.h>

namespace ZOR {

ZORAny_19_0::ZORAny_19_0(const ZORAny_19_0& other)
    : m_stream(other.m_stream ? std::make_unique<ZORMarshaller_19_0>(*other.m_stream) : nullptr),
      m_type(other.m_type),
      m_flag(other.m_flag) {}

ZORAny_19_0& ZORAny_19_0::operator=(const ZORAny_19_0& other) {
    if (this != &other) {
        ZORAny_19_0 copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ZORAny_19_0::~ZORAny_19_0() = default;

ZORMarshaller_19_0& ZORAny_19_0::initializeStream() {
    m_type = ZORTypeCode_19_0();
    if (m_stream)
        m_stream->clear();
    else
        m_stream = std::make_unique<ZORMarshaller_19_0>();
    return *m_stream;
}

void ZORAny_19_0::setData(const ZORTypeCode_19_0& type, ZORMarshaller_19_0& stream) {
    if (&stream != m_stream.get()) m_stream = std::make_unique<ZORMarshaller_19_0>(stream);
    m_type = type;
}

const ZORMarshaller_19_0* ZORAny_19_0::streamFor(const ZORTypeCode_19_0& expected) const {
    if (m_flag != 0 || !m_type || !m_stream || !m_type.equal(expected)) return nullptr;
    return m_stream.get();
}

#define ZOR_DEFINE_ANY_SCALAR_OPERATORS(name, type)                                  \
    ZORAny_19_0& ZORAny_19_0::operator<<=(type value) {                              \
        return insertAs(getTC_ZOR_ZOR##name##_19_0(),                                \
                        [&](ZORMarshaller_19_0& s) { s.insert##name(value); });      \
    }                                                                                \
    bool ZORAny_19_0::operator>>=(type& target) const {                              \
        return extractAs(getTC_ZOR_ZOR##name##_19_0(),                               \
                         [&](const ZORMarshaller_19_0& s, const ZORUInt8*& cursor) { \
                             type value{};                                           \
                             s.extract##name(&value, cursor);                        \
                             target = value;                                         \
                         });                                                         \
    }
ZOR_MARSHALLER_SCALARS(ZOR_DEFINE_ANY_SCALAR_OPERATORS)
ZOR_DEFINE_ANY_SCALAR_OPERATORS(Bool, ZORBool)
#undef ZOR_DEFINE_ANY_SCALAR_OPERATORS

ZORAny_19_0& ZORAny_19_0::operator<<=(const ZORUString& value) {
    return insertAs(getTC_ZOR_ZORUString_19_0(),
                    [&](ZORMarshaller_19_0& s) { s.insertUString(value); });
}

}  // namespace ZOR
