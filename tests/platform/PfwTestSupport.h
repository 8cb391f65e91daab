// What the persistence tests share: result checks and short names.
#pragma once

#include <gtest/gtest.h>

#include "support/PfwModel.h"

namespace ZOR::Test {

namespace CAE = PersistenceFW::CAEData;
using PersistentRef = ZORSmartPointer<CAE::IPersistentObjectInterface>;
using DynamicRef = ZORSmartPointer<CAE::IDynamicPersistentObjectInterface>;
using ContainerRef = ZORSmartPointer<CAE::IContainerInterface>;

inline ::testing::AssertionResult ok(const ZORResult_19_0& r) {
    if (r.isOk()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "code " << r.getCode() << ": " << r.toString(0, 1);
}
inline ::testing::AssertionResult fails(const ZORResult_19_0& r, ZORInt32 code) {
    if (r.getCode() == code && !r.toString(0, 1).empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected code " << code << ", got " << r.getCode() << ": " << r.toString(0, 1);
}

inline std::string utf8(const ZORUString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// A typed value holding a reference to a record, as the framework's values carry them.
inline ZORAny_19_0 referenceValue(const ZORIService& record) {
    ZORAny_19_0 any;
    any.insertAs(
        getCachedTypeCode_19_0(InterfaceIdentity<CAE::IPersistentObjectInterface>::uuid, false),
        [&](ZORMarshaller_19_0& s) { s.insertInterface(record.getService()); });
    return any;
}

// The service a typed value of a reference holds (no reference counted).
inline ZORIServiceInterface* heldService(const ZORAny_19_0& any) {
    ZORIServiceInterface* held = nullptr;
    any.extractAs(any.getType(), [&](const ZORMarshaller_19_0& s, const ZORUInt8*& c) {
        s.extractInterface(&held, c);
    });
    return held;
}

template <class T>
std::vector<T> elements(const ZORSequence<T>& s) {
    return std::vector<T>(s.begin(), s.end());
}

}  // namespace ZOR::Test
